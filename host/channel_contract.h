// The wire contract of the channel "zov.softphone/sip" as the host speaks it:
// method and event names, the wire names of registration and call states,
// and the fixed error codes and Portuguese messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

inline constexpr char kChannelName[] = "zov.softphone/sip";

namespace method {
inline constexpr std::string_view kInitialize = "initialize";
inline constexpr std::string_view kRegister = "register";
inline constexpr std::string_view kConnectExtension = "connectExtension";
inline constexpr std::string_view kDisconnectExtension = "disconnectExtension";
inline constexpr std::string_view kCall = "call";
inline constexpr std::string_view kAnswer = "answer";
inline constexpr std::string_view kHangup = "hangup";
inline constexpr std::string_view kHold = "hold";
inline constexpr std::string_view kResume = "resume";
inline constexpr std::string_view kConsult = "consult";
inline constexpr std::string_view kCompleteTransfer = "completeTransfer";
inline constexpr std::string_view kCancelTransfer = "cancelTransfer";
inline constexpr std::string_view kSendDtmf = "sendDtmf";
inline constexpr std::string_view kMute = "mute";
inline constexpr std::string_view kUnmute = "unmute";
inline constexpr std::string_view kMicrophoneMuted = "microphoneMuted";
inline constexpr std::string_view kAudioSettings = "audioSettings";
inline constexpr std::string_view kMicrophoneGain = "microphoneGain";
inline constexpr std::string_view kSpeakerGain = "speakerGain";
// Audio device choice: the listing, and a bare text id per direction.
inline constexpr std::string_view kAudioDevices = "audioDevices";
inline constexpr std::string_view kMicrophoneDevice = "microphoneDevice";
inline constexpr std::string_view kSpeakerDevice = "speakerDevice";
inline constexpr std::string_view kOpenSupport = "openSupport";
inline constexpr std::string_view kReadCredentials = "readCredentials";
inline constexpr std::string_view kSaveCredentials = "saveCredentials";
inline constexpr std::string_view kDeleteCredentials = "deleteCredentials";
// Whether the program starts hidden at sign-in (a boolean), and setting it
// with {"enabled": boolean}.
inline constexpr std::string_view kStartsWithSystem = "startsWithSystem";
inline constexpr std::string_view kSetStartsWithSystem = "setStartsWithSystem";
}  // namespace method

namespace event {
inline constexpr char kRegistration[] = "registration";
inline constexpr char kCallState[] = "callState";
inline constexpr char kCallFailure[] = "callFailure";
inline constexpr char kCallRecord[] = "callRecord";
// A clicked telephone link: {"number": the number as written}.
inline constexpr char kDialRequest[] = "dialRequest";
}  // namespace event

namespace error {
inline constexpr char kSipCode[] = "sip";
inline constexpr char kSipMessage[] = "A operação SIP falhou.";
inline constexpr char kAudioCode[] = "audio";
inline constexpr char kAudioMessage[] = "O nível foi aplicado, mas não pôde ser salvo.";
inline constexpr char kAudioDeviceMessage[] = "O dispositivo foi aplicado, mas não pôde ser salvo.";
inline constexpr char kSupportCode[] = "support";
inline constexpr char kSupportMessage[] = "Não foi possível abrir o WhatsApp.";
inline constexpr char kStartupCode[] = "startup";
inline constexpr char kStartupMessage[] = "Não foi possível alterar o início com o sistema.";
}  // namespace error

// "0.2.7+9 (build 9)", as the settings tab shows it.
std::string VersionText();

// Wire name of an engine registration code; every code has one.
const char* RegistrationStateName(int32_t code);

// Wire name of the current call: the transfer phase decides first, then the
// engine's call-state code. Every pair has one.
const char* CallStateName(int32_t call_state, int32_t transfer_phase);

}  // namespace host
