// Every function of the engine's interface in one list, for the code that
// handles them all alike: the table the loadable engine hands out and the
// program's forwarding functions (engine_loader.cpp).
//
// X(result, name, parameters, arguments, stopped): `stopped` is what the
// function answers while no engine is started, which is also its answer when
// the engine could not be loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "finished_call.h"
#include "zov_sip.h"

// What the event pump reads on every tick. Before the user logs in these must
// not load the engine, so they answer the stopped engine's values themselves.
#define ZOV_SIP_POLLS(X)                                                          \
    X(int32_t, zov_sip_registration_state, (void), (), ZOV_SIP_REGISTRATION_NONE) \
    X(int32_t, zov_sip_call_state, (void), (), ZOV_SIP_CALL_NONE)                 \
    X(const char*, zov_sip_call_peer, (void), (), "")                             \
    X(int32_t, zov_sip_take_call_error, (void), (), ZOV_SIP_CALL_ERROR_NONE)      \
    X(int32_t, zov_sip_transfer_phase, (void), (), ZOV_SIP_TRANSFER_IDLE)         \
    X(bool, zov_sip_do_not_disturb, (void), (), false)                            \
    X(const char*, zov_sip_take_failed_dtmf, (void), (), "")                      \
    X(std::vector<FinishedCall>, take_finished_calls, (), (), {})                 \
    X(bool, engine_running, (), (), false)

// Everything else: the first of these to be called loads the engine.
#define ZOV_SIP_ACTIONS(X)                                                                        \
    X(int32_t, zov_sip_start, (void), (), -1)                                                     \
    X(int32_t, zov_sip_register, (const char* extension, const char* password),                   \
      (extension, password), -1)                                                                  \
    X(int32_t, zov_sip_set_registration_enabled, (bool enabled), (enabled), -1)                   \
    X(int32_t, zov_sip_call, (const char* destination), (destination), -1)                        \
    X(int32_t, zov_sip_answer, (void), (), -1)                                                    \
    X(int32_t, zov_sip_hangup, (void), (), -1)                                                    \
    X(int32_t, zov_sip_hold, (bool hold), (hold), -1)                                             \
    X(int32_t, zov_sip_consult, (const char* destination), (destination), -1)                     \
    X(int32_t, zov_sip_complete_transfer, (void), (), -1)                                         \
    X(int32_t, zov_sip_cancel_transfer, (void), (), -1)                                           \
    X(int32_t, zov_sip_transfer, (const char* destination), (destination), -1)                    \
    X(int32_t, zov_sip_send_dtmf, (char digit), (digit), -1)                                      \
    X(int32_t, zov_sip_set_microphone_muted, (bool muted), (muted), -1)                           \
    X(bool, zov_sip_microphone_muted, (void), (), false)                                          \
    X(int32_t, zov_sip_list_audio_devices, (bool input), (input), 0)                              \
    X(const char*, zov_sip_listed_audio_device_id, (bool input, int32_t index), (input, index),   \
      "")                                                                                         \
    X(const char*, zov_sip_listed_audio_device_name, (bool input, int32_t index), (input, index), \
      "")                                                                                         \
    X(int32_t, zov_sip_set_audio_device, (bool input, const char* id), (input, id), -1)           \
    X(const char*, zov_sip_audio_device_choice, (bool input), (input), "")                        \
    X(int32_t, zov_sip_set_ring_device, (const char* id), (id), -1)                               \
    X(const char*, zov_sip_ring_device_choice, (void), (), "")                                    \
    X(const char*, zov_sip_ring_device, (void), (), "")                                           \
    X(int32_t, zov_sip_set_do_not_disturb, (bool on), (on), -1)                                   \
    X(const char*, zov_sip_audio_device, (bool input), (input), "")                               \
    X(double, zov_sip_audio_gain, (bool microphone), (microphone), 0.0)                           \
    X(int32_t, zov_sip_set_audio_gain, (bool microphone, double gain), (microphone, gain), -1)

// zov_sip_stop and zov_sip_iterate return nothing and do nothing while no
// engine is loaded; they are listed by hand in the table and the loader.

// The parameters come as a parenthesised list, which must stand bare.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ZOV_SIP_TABLE_ENTRY(result, name, parameters, arguments, stopped) result(*name) parameters;
#define ZOV_SIP_TABLE_SIGNATURE(result, name, parameters, arguments, stopped) \
#result " " #name #parameters "\n"

// The table's shape as text: every entry's result, name and parameters, in
// order. Any change to the lists above changes it.
inline constexpr std::string_view kEngineTableSignature =
    ZOV_SIP_POLLS(ZOV_SIP_TABLE_SIGNATURE) ZOV_SIP_ACTIONS(
        ZOV_SIP_TABLE_SIGNATURE) "void zov_sip_stop(void)\nvoid zov_sip_iterate(void)\n";

// FNV-1a, 64 bits: a fingerprint of the signature, not a secret.
constexpr std::uint64_t EngineTableFingerprint(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The engine's functions as the loadable engine hands them out.
//
// A package upgrade can replace the module on disk while an older program
// waits at the login screen, which loads it only then. The table therefore
// opens with what a program checks before it reads any entry: the
// fingerprint of the lists it was built from and the sizes of the table and
// of a finished call, in this fixed order for every version.
struct EngineTable {
    std::uint64_t fingerprint;
    std::uint32_t tableSize;
    std::uint32_t finishedCallSize;
    ZOV_SIP_POLLS(ZOV_SIP_TABLE_ENTRY)
    ZOV_SIP_ACTIONS(ZOV_SIP_TABLE_ENTRY)
    void (*zov_sip_stop)(void);
    void (*zov_sip_iterate)(void);
};

inline constexpr std::uint64_t kEngineTableFingerprint =
    EngineTableFingerprint(kEngineTableSignature);

// Whether `table` was built from the same lists as this program: otherwise
// its entries cannot be called, and the engine counts as stopped.
constexpr bool MatchesThisProgram(const EngineTable& table) {
    return table.fingerprint == kEngineTableFingerprint && table.tableSize == sizeof(EngineTable) &&
           table.finishedCallSize == sizeof(FinishedCall);
}

// The one symbol the loadable engine exports.
extern "C" const EngineTable* zov_sip_engine_table(void);
inline constexpr char kEngineTableSymbol[] = "zov_sip_engine_table";
