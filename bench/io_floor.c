// SPDX-License-Identifier: MIT
/* io_floor.c -- the least that a run of either coder must do with its files, as a program.
 *
 * bench.py builds it with the system's C compiler and times it beside the coders: what the
 * coders take beyond it is their own work. On THREADS threads, each on its share of the file:
 * read INPUT twice with pread (the counting and the encoding pass), adding up every byte so
 * that no read can be skipped, then write SIZE bytes into OUTPUT with pwrite (the encoded
 * file). "rewrite" writes them over an existing file where it stands, as the coders rewrite
 * their encoded file; "new" writes a file that does not exist yet, as a first run does. With
 * READS > 0,
 * OUTPUT is then read back READS times more (the echo and the decoding of answer 2).
 *
 *     io_floor THREADS INPUT OUTPUT SIZE rewrite|new [READS]
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { block = 256 << 10 };

struct share {
    int input, output;
    int64_t input_begin, input_end, output_begin, output_end;
    int reads;
    uint64_t sum;
};

static int64_t file_size(int descriptor) { return (int64_t)lseek(descriptor, 0, SEEK_END); }

static void read_all(int descriptor, int64_t begin, int64_t end, unsigned char *buffer,
                     uint64_t *sum) {
    for (int64_t at = begin; at < end;) {
        const size_t length = (size_t)(end - at < block ? end - at : block);
        const ssize_t got = pread(descriptor, buffer, length, at);
        if (got <= 0) {
            perror("pread");
            exit(1);
        }
        for (ssize_t k = 0; k < got; k += 8) {
            *sum += buffer[k];  /* a byte per word: touches every cache line */
        }
        at += got;
    }
}

static void *run(void *argument) {
    struct share *share = argument;
    unsigned char *buffer = malloc(block);
    if (buffer == NULL) {
        exit(1);
    }
    for (int pass = 0; pass < 2; ++pass) {
        read_all(share->input, share->input_begin, share->input_end, buffer, &share->sum);
    }
    memset(buffer, '1', block);
    for (int64_t at = share->output_begin; at < share->output_end;) {
        const size_t length =
            (size_t)(share->output_end - at < block ? share->output_end - at : block);
        const ssize_t done = pwrite(share->output, buffer, length, at);
        if (done <= 0) {
            perror("pwrite");
            exit(1);
        }
        at += done;
    }
    for (int pass = 0; pass < share->reads; ++pass) {
        read_all(share->output, share->output_begin, share->output_end, buffer, &share->sum);
    }
    free(buffer);
    return NULL;
}

int main(int argc, char **argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: io_floor THREADS INPUT OUTPUT SIZE rewrite|new [READS]\n");
        return 2;
    }
    const int threads = atoi(argv[1]) > 0 ? atoi(argv[1]) : 1;
    const int64_t size = atoll(argv[4]);
    const int fresh = strcmp(argv[5], "new") == 0;
    const int reads = argc > 6 ? atoi(argv[6]) : 0;
    const int input = open(argv[2], O_RDONLY);
    /* A first run finds no file: the benchmark removes it before the timing starts. */
    const int output = open(argv[3], O_RDWR | O_CREAT | (fresh ? O_EXCL : 0), 0644);
    if (input < 0 || output < 0) {
        perror("open");
        return 1;
    }
    const int64_t input_size = file_size(input);
    struct share *shares = calloc((size_t)threads, sizeof *shares);
    pthread_t *ids = calloc((size_t)threads, sizeof *ids);
    for (int k = 0; k < threads; ++k) {
        shares[k] = (struct share){input,
                                   output,
                                   input_size * k / threads,
                                   input_size * (k + 1) / threads,
                                   size * k / threads,
                                   size * (k + 1) / threads,
                                   reads,
                                   0};
        pthread_create(&ids[k], NULL, run, &shares[k]);
    }
    uint64_t sum = 0;
    for (int k = 0; k < threads; ++k) {
        pthread_join(ids[k], NULL);
        sum += shares[k].sum;
    }
    if (ftruncate(output, size) != 0 || close(output) != 0) {
        perror("close");
        return 1;
    }
    volatile uint64_t kept = sum; /* the reads' result is used, so they stay */
    (void)kept;
    return 0;
}
