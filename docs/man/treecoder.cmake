# SPDX-License-Identifier: MIT
# What the manual page of treecoder says where the two programs differ (docs/man/coder.1.in).
set(MAN_TITLE TREECODER)
set(OTHER_PROGRAM tablecoder)
set(STORE_NAME [=[binary search tree of the symbols that occur]=])
set(ROWS_SENTENCE [=[each symbol that occurs; a symbol that does not occur has no row and no code.]=])
set(ROW_PER_SYMBOL [=[one row per symbol that occurs)]=])
set(OPTION2_PRINTS [=[prints the compression rate and the encoded text and asks]=])
set(ONE_SYMBOL [=[When the text holds one distinct symbol only (say, nothing but A's), the Huffman
tree is a single leaf and that symbol gets the empty code: the encoded file is empty,
the rate is 100 and decoding prints nothing but the line end.
.PP
A character that encoding turns into a space, when the text holds no blank, comma,
colon or semicolon, has no code: it is left out of the encoded text.]=])
set(VIEW_ORDER [=[letters, summary, an empty line between two.]=])
set(LETTERS_OPTION [=[.BR \-\-letters [=\fIFMT\fR]
The letter search tree that holds the counts, as
.B text
(the default) or
.BR dot ;
too deep a chain continues below as the tree does.
.RS
.PP
.EX
treecoder \-\-letters book.txt
.EE
.RE
.TP
]=])
set(LEFT_OUT [=[the characters left out for want of a code (those, when the text has no
space, comma, colon or semicolon, so that the space has no code), the encoded bits as]=])
set(JSON_PARTS [=[on the exact counts, the tree, the letter search tree, and the summary with its accounting. The]=])
set(LETTERS_EXAMPLE [=[treecoder \-\-letters=dot book.txt | dot \-Tpng > letters.png
]=])
set(INITIAL_LINE [=[]=])
set(RATE_BEFORE_ECHO [=[Compression rate: 51.168905
]=])
