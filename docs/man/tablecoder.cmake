# SPDX-License-Identifier: MIT
# What the manual page of tablecoder says where the two programs differ (docs/man/coder.1.in).
set(MAN_TITLE TABLECODER)
set(OTHER_PROGRAM treecoder)
set(STORE_NAME [=[fixed table of 27 rows]=])
set(ROWS_SENTENCE [=[each of the 27 symbols, whether it occurs or not.]=])
set(ROW_PER_SYMBOL [=[one row per symbol)]=])
set(OPTION2_PRINTS [=[prints the encoded text and asks]=])
set(ONE_SYMBOL [=[The table holds all 27 symbols, so even a text of one distinct symbol gets a code
of at least one bit per character, and decoding gives the text back.
.BR treecoder (1)
instead gives that symbol the empty code, with nothing to decode.]=])
set(VIEW_ORDER [=[summary, an empty line between two.]=])
set(LETTERS_OPTION [=[]=])
set(LEFT_OUT [=[the characters left out for want of a code, the encoded bits as]=])
set(JSON_PARTS [=[on the exact counts, the tree, and the summary with its accounting. The]=])
set(LETTERS_EXAMPLE [=[]=])
set(INITIAL_LINE [=[Initializing letters...
]=])
set(RATE_BEFORE_ECHO [=[]=])
