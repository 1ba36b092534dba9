// SPDX-License-Identifier: MIT
/* io_floor.c -- the least that a run of either coder must do with its files, as a program.
 *
 * bench.py builds it with the system's C compiler and times it beside the coders: what the
 * coders take beyond it is their own work. Like the coders, it reads INPUT twice on THREADS
 * threads, each its share with pread (the counting pass, then, once every count is in, the
 * encoding pass), and writes SIZE bytes of '0' and '1' into a new file in OUTPUT's folder,
 * made with O_TMPFILE and sized at once with fallocate, then linked to OUTPUT, or linked
 * beside it and renamed over it when an older OUTPUT stands there. Two ways to fill it:
 *
 *   write  one writer with pwrite, from a buffer that stays in its cache; with more than one
 *          thread it is a thread of its own that writes while the others read the second pass,
 *          as the coders' encoding threads hand their codes to the one whose turn it is;
 *   map    every thread stores its share of the file through one shared mapping of it, at
 *          offsets that the counts give, with no turn to wait for.
 *
 * With READS > 0 the placed file is then read READS times more through the same descriptor,
 * on THREADS threads (the echo and the decoding of answer 2). With -v the time of each stage
 * goes to standard error.
 *
 * Read buffers are page-aligned, the best case for the kernel's copy: malloc places a large
 * block 16 bytes past a page, where the copy can be slower, by a few per cent to several times
 * depending on the processor.
 *
 *     io_floor [-v] write|map THREADS INPUT OUTPUT SIZE [READS]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { block = 256 << 10, page = 4096, cache_line = 64 };

enum stage { opened, counted, written, placed, read_back, stages };
static const char *const stage_names[stages] = {"sized", "counted", "written", "placed",
                                                "read"};

struct floor_run {
    const char *output_name;
    int input, output, threads, reads, by_map;
    int64_t input_size, size;
    unsigned char *map;
    pthread_barrier_t barrier;
    double ends[stages]; /* when each stage ended, on the monotonic clock */
};

struct share {
    struct floor_run *run;
    int index;
    uint64_t sum;
};

static void fail(const char *what) {
    perror(what);
    exit(1);
}

static double now(void) {
    struct timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return (double)time.tv_sec + (double)time.tv_nsec * 1e-9;
}

static void *page_buffer(void) {
    void *buffer = NULL;
    if (posix_memalign(&buffer, page, block) != 0) {
        fail("posix_memalign");
    }
    return buffer;
}

static int64_t share_begin(int64_t total, int index, int parts) {
    return total * index / parts;
}

static void read_range(int descriptor, int64_t begin, int64_t end, unsigned char *buffer,
                       uint64_t *sum) {
    for (int64_t at = begin; at < end;) {
        const size_t length = (size_t)(end - at < block ? end - at : block);
        const ssize_t got = pread(descriptor, buffer, length, at);
        if (got <= 0) {
            fail("pread");
        }
        for (ssize_t k = 0; k < got; k += cache_line) {
            *sum += buffer[k]; /* used in the end, so that no read is left out */
        }
        at += got;
    }
}

static void read_share(int descriptor, int64_t total, struct share *share,
                       unsigned char *buffer) {
    const int parts = share->run->threads;
    read_range(descriptor, share_begin(total, share->index, parts),
               share_begin(total, share->index + 1, parts), buffer, &share->sum);
}

static void fill_codes(unsigned char *bytes, size_t length) {
    for (size_t k = 0; k < length; ++k) {
        bytes[k] = (unsigned char)('0' + ((k * 7 + k / 5) & 1));
    }
}

static void write_range(int descriptor, int64_t begin, int64_t end) {
    unsigned char *codes = page_buffer();
    fill_codes(codes, block);
    for (int64_t at = begin; at < end;) {
        const size_t length = (size_t)(end - at < block ? end - at : block);
        const ssize_t done = pwrite(descriptor, codes, length, at);
        if (done <= 0) {
            fail("pwrite");
        }
        at += done;
    }
    free(codes);
}

static void store_range(unsigned char *map, int64_t begin, int64_t end) {
    unsigned char codes[16 * cache_line]; /* stays in the storing core's first-level cache */
    fill_codes(codes, sizeof codes);
    for (int64_t at = begin; at < end;) {
        const int64_t length = end - at < (int64_t)sizeof codes ? end - at : (int64_t)sizeof codes;
        memcpy(map + at, codes, (size_t)length);
        at += length;
    }
}

static char *folder_of(const char *path) {
    const char *slash = strrchr(path, '/');
    if (slash == NULL) {
        return strdup(".");
    }
    return slash == path ? strdup("/") : strndup(path, (size_t)(slash - path));
}

/* The new file with no name in OUTPUT's folder, sized at once, as the coders make it. */
static int new_file(const char *path, int64_t size) {
    char *folder = folder_of(path);
    const int descriptor = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    free(folder);
    if (descriptor < 0) {
        fail("open O_TMPFILE");
    }
    if (size > 0 && fallocate(descriptor, 0, 0, size) != 0) {
        fail("fallocate");
    }
    return descriptor;
}

/* Links the new file to its name, or beside it and then over it when a file stands there, so
 * that the name goes from the older file to the new one at once. */
static void put_in_place(struct floor_run *run) {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", run->output);
    const char *name = run->output_name;
    if (linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) {
        return;
    }
    if (errno != EEXIST) {
        fail("linkat");
    }
    const size_t length = strlen(name) + 32;
    char *beside = malloc(length);
    snprintf(beside, length, "%s.floor-%ld", name, (long)getpid());
    if (linkat(AT_FDCWD, self, AT_FDCWD, beside, AT_SYMLINK_FOLLOW) != 0 ||
        rename(beside, name) != 0) {
        unlink(beside);
        fail("rename");
    }
    free(beside);
}

/* Waits for every thread; the last to come notes the end of `done`. */
static void all_reach(struct floor_run *run, enum stage done) {
    if (pthread_barrier_wait(&run->barrier) == PTHREAD_BARRIER_SERIAL_THREAD) {
        run->ends[done] = now();
    }
}

static void *reader(void *argument) {
    struct share *share = argument;
    struct floor_run *run = share->run;
    unsigned char *buffer = page_buffer();
    read_share(run->input, run->input_size, share, buffer);
    all_reach(run, counted);
    read_share(run->input, run->input_size, share, buffer);
    if (run->by_map) {
        store_range(run->map, share_begin(run->size, share->index, run->threads),
                    share_begin(run->size, share->index + 1, run->threads));
    } else if (run->threads == 1) {
        write_range(run->output, 0, run->size);
    }
    all_reach(run, written);
    if (share->index == 0) {
        put_in_place(run);
    }
    all_reach(run, placed);
    for (int pass = 0; pass < run->reads; ++pass) {
        read_share(run->output, run->size, share, buffer);
    }
    free(buffer);
    return NULL;
}

static void *writer(void *argument) {
    struct floor_run *run = argument;
    all_reach(run, counted);
    write_range(run->output, 0, run->size);
    all_reach(run, written);
    all_reach(run, placed);
    return NULL;
}

int main(int argc, char **argv) {
    const int verbose = argc > 1 && strcmp(argv[1], "-v") == 0;
    argv += verbose;
    argc -= verbose;
    if (argc < 6 || (strcmp(argv[1], "write") != 0 && strcmp(argv[1], "map") != 0)) {
        fprintf(stderr, "usage: io_floor [-v] write|map THREADS INPUT OUTPUT SIZE [READS]\n");
        return 2;
    }
    const double start = now();
    struct floor_run run = {.output_name = argv[4],
                            .by_map = strcmp(argv[1], "map") == 0,
                            .threads = atoi(argv[2]) > 0 ? atoi(argv[2]) : 1,
                            .size = atoll(argv[5]),
                            .reads = argc > 6 ? atoi(argv[6]) : 0};
    run.input = open(argv[3], O_RDONLY | O_CLOEXEC);
    struct stat input_status;
    if (run.input < 0 || fstat(run.input, &input_status) != 0) {
        fail(argv[3]);
    }
    run.input_size = input_status.st_size;
    run.output = new_file(argv[4], run.size);
    /* Left mapped: the exit unmaps it after the threads have ended, with no other core's TLB
     * to flush, where an munmap now would interrupt every core that ran a thread. */
    if (run.by_map && run.size > 0) {
        run.map = mmap(NULL, (size_t)run.size, PROT_READ | PROT_WRITE, MAP_SHARED, run.output, 0);
        if (run.map == MAP_FAILED) {
            fail("mmap");
        }
    }
    run.ends[opened] = now();
    /* One thread writes on its own beside the readers, unless it is the only thread. */
    const int writers = !run.by_map && run.threads > 1;
    pthread_barrier_init(&run.barrier, NULL, (unsigned)(run.threads + writers));
    struct share *shares = calloc((size_t)run.threads, sizeof *shares);
    pthread_t *ids = calloc((size_t)run.threads + 1, sizeof *ids);
    for (int k = 0; k < run.threads; ++k) {
        shares[k] = (struct share){&run, k, 0};
        if (pthread_create(&ids[k], NULL, reader, &shares[k]) != 0) {
            fail("pthread_create");
        }
    }
    if (writers && pthread_create(&ids[run.threads], NULL, writer, &run) != 0) {
        fail("pthread_create");
    }
    uint64_t sum = 0;
    for (int k = 0; k < run.threads + writers; ++k) {
        pthread_join(ids[k], NULL);
        sum += k < run.threads ? shares[k].sum : 0;
    }
    if (close(run.output) != 0) {
        fail("close");
    }
    run.ends[read_back] = now();
    if (verbose) {
        double since = start;
        for (int k = 0; k < stages; ++k) {
            fprintf(stderr, "%s %.4f s%s", stage_names[k], run.ends[k] - since,
                    k + 1 < stages ? ", " : "\n");
            since = run.ends[k];
        }
    }
    volatile uint64_t kept = sum; /* the reads' result is used, so they stay */
    (void)kept;
    return 0;
}
