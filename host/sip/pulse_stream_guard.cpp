// mediastreamer2 5.1 (Debian 12) drives PulseAudio through a threaded main
// loop, and libpulse asks that every call on that loop's objects hold the
// loop's lock. Its sound card does so everywhere but in one place: when a call
// ends or moves to another device, it drops its last reference to each stream
// with pa_stream_unref() from liblinphone's thread without the lock. Freeing a
// stream there races with the loop's thread over libpulse's own bookkeeping;
// once in hours of calls the race corrupts it and libpulse aborts the whole
// program ("Assertion 'e->mainloop->n_enabled_defer_events > 0' failed", or
// "'q->front' failed" in pa_queue_push). Later mediastreamer2 releases under
// the lock.
//
// So the engine routes that library's two calls that make and free the loop,
// and its stream release, through the functions below: its own table of
// resolved PulseAudio functions (the global offset table) gets our addresses
// instead, which call libpulse as before; the release then takes the lock,
// unless it already runs on the loop's own thread. Nothing else of the
// library changes. The loop is created at the first card detection, inside
// the first core's creation, hence the guard goes in before that.
#include "pulse_stream_guard.h"

#if defined(__linux__)

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

#if defined(__x86_64__)
constexpr auto kJumpSlot = R_X86_64_JUMP_SLOT;
#elif defined(__aarch64__)
constexpr auto kJumpSlot = R_AARCH64_JUMP_SLOT;
#else
#error "no jump slot relocation known for this architecture"
#endif

constexpr std::string_view kLibrary = "libmediastreamer.so";

// The library's one loop; its sound card makes it at the first card
// detection and frees it when the last card goes.
std::atomic<pa_threaded_mainloop*> g_loop{nullptr};

pa_threaded_mainloop* guarded_loop_new() {
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    g_loop.store(loop);
    return loop;
}

void guarded_loop_free(pa_threaded_mainloop* loop) {
    pa_threaded_mainloop* expected = loop;
    g_loop.compare_exchange_strong(expected, nullptr);
    pa_threaded_mainloop_free(loop);
}

// The loop's lock is recursive, so a caller that already holds it is served
// as well; on the loop's own thread the lock is held already and taking it
// would be refused.
void guarded_stream_unref(pa_stream* stream) {
    pa_threaded_mainloop* loop = g_loop.load();
    if (loop == nullptr || pa_threaded_mainloop_in_thread(loop)) {
        pa_stream_unref(stream);
        return;
    }
    pa_threaded_mainloop_lock(loop);
    pa_stream_unref(stream);
    pa_threaded_mainloop_unlock(loop);
}

struct Slot {
    const char* name;
    void* replacement;
};

const Slot kSlots[] = {
    {"pa_threaded_mainloop_new", reinterpret_cast<void*>(&guarded_loop_new)},
    {"pa_threaded_mainloop_free", reinterpret_cast<void*>(&guarded_loop_free)},
    {"pa_stream_unref", reinterpret_cast<void*>(&guarded_stream_unref)},
};

// The dynamic section, the relocations and the GOT are found from the
// addresses the loader hands out, so turning integers into pointers is the
// whole job here, not a missed optimisation.
// NOLINTBEGIN(performance-no-int-to-ptr)

// Writes `value` into a slot of the table. Slots inside the part the loader
// makes read-only once it has resolved them (RELRO) go back to read-only.
bool write_slot(void** slot, void* value, bool read_only) {
    const auto page_size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(page_size - 1));
    if (read_only && mprotect(page, page_size, PROT_READ | PROT_WRITE) != 0) return false;
    __atomic_store_n(slot, value, __ATOMIC_SEQ_CST);
    if (read_only) mprotect(page, page_size, PROT_READ);
    return true;
}

struct Dynamic {
    const ElfW(Rela) * relocations = nullptr;
    size_t relocation_bytes = 0;
    const ElfW(Sym) * symbols = nullptr;
    const char* names = nullptr;
    uintptr_t relro_start = 0;
    uintptr_t relro_end = 0;
};

Dynamic read_dynamic(const dl_phdr_info& object) {
    Dynamic found;
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object.dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO) {
            found.relro_start = object.dlpi_addr + header.p_vaddr;
            found.relro_end = found.relro_start + header.p_memsz;
        }
        if (header.p_type != PT_DYNAMIC) continue;
        // The loader has already turned these entries into addresses.
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + header.p_vaddr);
             entry->d_tag != DT_NULL; ++entry) {
            switch (entry->d_tag) {
                case DT_JMPREL:
                    found.relocations = reinterpret_cast<const ElfW(Rela)*>(entry->d_un.d_ptr);
                    break;
                case DT_PLTRELSZ:
                    found.relocation_bytes = entry->d_un.d_val;
                    break;
                case DT_SYMTAB:
                    found.symbols = reinterpret_cast<const ElfW(Sym)*>(entry->d_un.d_ptr);
                    break;
                case DT_STRTAB:
                    found.names = reinterpret_cast<const char*>(entry->d_un.d_ptr);
                    break;
                default:
                    break;
            }
        }
    }
    return found;
}

// All three slots or none: a release guard without the loop it locks would
// do nothing, and a loop hook without the guard is pointless.
bool redirect(const dl_phdr_info& object) {
    const Dynamic dynamic = read_dynamic(object);
    if (dynamic.relocations == nullptr || dynamic.symbols == nullptr || dynamic.names == nullptr) {
        return false;
    }
    void** targets[std::size(kSlots)] = {};
    const size_t count = dynamic.relocation_bytes / sizeof(ElfW(Rela));
    for (size_t i = 0; i < count; ++i) {
        const ElfW(Rela)& relocation = dynamic.relocations[i];
        if (ELF64_R_TYPE(relocation.r_info) != kJumpSlot) continue;
        const char* name = dynamic.names + dynamic.symbols[ELF64_R_SYM(relocation.r_info)].st_name;
        for (size_t s = 0; s < std::size(kSlots); ++s) {
            if (std::strcmp(name, kSlots[s].name) == 0) {
                targets[s] = reinterpret_cast<void**>(object.dlpi_addr + relocation.r_offset);
            }
        }
    }
    for (void** target : targets) {
        if (target == nullptr) return false;
    }
    for (size_t s = 0; s < std::size(kSlots); ++s) {
        const auto address = reinterpret_cast<uintptr_t>(targets[s]);
        const bool read_only = address >= dynamic.relro_start && address < dynamic.relro_end;
        if (!write_slot(targets[s], kSlots[s].replacement, read_only)) return false;
    }
    return true;
}

// NOLINTEND(performance-no-int-to-ptr)

int visit(dl_phdr_info* object, size_t, void* guarded) {
    const std::string_view path = object->dlpi_name != nullptr ? object->dlpi_name : "";
    if (path.find(kLibrary) == std::string_view::npos) return 0;
    *static_cast<bool*>(guarded) = redirect(*object);
    return 1;
}

}  // namespace

bool guard_pulse_stream_release() {
    static const bool guarded = [] {
        bool done = false;
        dl_iterate_phdr(visit, &done);
        return done;
    }();
    return guarded;
}

#else

bool guard_pulse_stream_release() { return false; }

#endif
