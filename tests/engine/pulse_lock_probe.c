/* Loaded with LD_PRELOAD in front of libpulse: counts the calls on a threaded
 * main loop's streams made by a thread that neither holds that loop's lock nor
 * is the loop's own thread (libpulse forbids them; they corrupt its state).
 * At exit it fails the process when there was one, printing where from, or
 * when it saw no stream released at all (then it watched nothing). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <pulse/pulseaudio.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define MAX_LOOPS 8

static __thread int lock_depth;
static pa_threaded_mainloop* _Atomic loops[MAX_LOOPS];
static atomic_int unlocked_calls;
static atomic_int streams_released;

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int on_a_loop_thread(void) {
    for (int i = 0; i < MAX_LOOPS; i++) {
        pa_threaded_mainloop* loop = atomic_load(&loops[i]);
        if (loop != NULL && pa_threaded_mainloop_in_thread(loop)) return 1;
    }
    return 0;
}

static int any_loop(void) {
    for (int i = 0; i < MAX_LOOPS; i++) {
        if (atomic_load(&loops[i]) != NULL) return 1;
    }
    return 0;
}

static void check(const char* function) {
    if (lock_depth > 0 || !any_loop() || on_a_loop_thread()) return;
    int count = atomic_fetch_add(&unlocked_calls, 1) + 1;
    fprintf(stderr, "%s called without the PulseAudio loop's lock, from:\n", function);
    if (count <= 3) {
        void* frames[16];
        backtrace_symbols_fd(frames, backtrace(frames, 16), STDERR_FILENO);
    }
}

pa_threaded_mainloop* pa_threaded_mainloop_new(void) {
    pa_threaded_mainloop* loop = NEXT(pa_threaded_mainloop_new)();
    for (int i = 0; i < MAX_LOOPS; i++) {
        pa_threaded_mainloop* empty = NULL;
        if (atomic_compare_exchange_strong(&loops[i], &empty, loop)) break;
    }
    return loop;
}

void pa_threaded_mainloop_free(pa_threaded_mainloop* loop) {
    for (int i = 0; i < MAX_LOOPS; i++) {
        pa_threaded_mainloop* expected = loop;
        atomic_compare_exchange_strong(&loops[i], &expected, NULL);
    }
    NEXT(pa_threaded_mainloop_free)(loop);
}

void pa_threaded_mainloop_lock(pa_threaded_mainloop* loop) {
    NEXT(pa_threaded_mainloop_lock)(loop);
    lock_depth++;
}

void pa_threaded_mainloop_unlock(pa_threaded_mainloop* loop) {
    lock_depth--;
    NEXT(pa_threaded_mainloop_unlock)(loop);
}

void pa_stream_unref(pa_stream* stream) {
    check("pa_stream_unref");
    atomic_fetch_add(&streams_released, 1);
    NEXT(pa_stream_unref)(stream);
}

int pa_stream_write(pa_stream* stream, const void* data, size_t bytes, pa_free_cb_t free_data,
                    int64_t offset, pa_seek_mode_t seek) {
    check("pa_stream_write");
    return NEXT(pa_stream_write)(stream, data, bytes, free_data, offset, seek);
}

int pa_stream_peek(pa_stream* stream, const void** data, size_t* bytes) {
    check("pa_stream_peek");
    return NEXT(pa_stream_peek)(stream, data, bytes);
}

int pa_stream_drop(pa_stream* stream) {
    check("pa_stream_drop");
    return NEXT(pa_stream_drop)(stream);
}

pa_operation* pa_stream_cork(pa_stream* stream, int corked, pa_stream_success_cb_t done,
                             void* data) {
    check("pa_stream_cork");
    return NEXT(pa_stream_cork)(stream, corked, done, data);
}

int pa_stream_disconnect(pa_stream* stream) {
    check("pa_stream_disconnect");
    return NEXT(pa_stream_disconnect)(stream);
}

/* Only the test's own process is watched: the tools it starts (pactl) have
 * no threaded loop and would count as watching nothing. */
__attribute__((constructor)) static void watch_this_process_only(void) { unsetenv("LD_PRELOAD"); }

__attribute__((destructor)) static void report(void) {
    if (atomic_load(&unlocked_calls) > 0) {
        fprintf(stderr, "%d libpulse calls without the loop's lock\n",
                atomic_load(&unlocked_calls));
        _exit(1);
    }
    if (atomic_load(&streams_released) == 0) {
        fprintf(stderr, "no PulseAudio stream was released: nothing was watched\n");
        _exit(1);
    }
}
