// The channel "zov.softphone/sip" between the host and the UI module: every
// name, key, state name, error code and error text that travels on it, and
// the engine's codes the host turns into state names. Both sides include this
// header; neither types any of these texts itself.
//
// Values travel in the UI engine's standard codec: null, bool, 32- and 64-bit
// integers, double, UTF-8 text, lists and maps with text keys.
//
// Methods, called by the UI; {a, b} is a map with those keys. Each call is
// answered once: with success (the value after ->, else null), with an error
// (the code at the right of its entry, with a Portuguese message from below),
// or as not implemented when the host does not know the method.
//   initialize                      starts the engine and applies the stored
//                                   levels and devices.                  sip
//   register {server, username, password, transport}
//                                   the extension to register on the
//                                   provider; the host takes username and
//                                   password, the domain is its own.     sip
//   connectExtension, disconnectExtension
//                                   switch registration on and off.      sip
//   setDoNotDisturb {enabled}       a bool: while on, incoming calls are
//                                   declined as busy without ringing (the
//                                   extension stays registered); lasts
//                                   until the engine stops.              sip
//   call {destination}              dials an extension or number.        sip
//   answer {callId}, hangup {callId}
//                                   the current call (callId is always "":
//                                   there is one call).                  sip
//   hold, resume                    the current call.                    sip
//   consult {destination}, completeTransfer, cancelTransfer
//                                   the attended transfer.               sip
//   transfer {destination}          hands the current call to the
//                                   destination without consulting it
//                                   (a blind transfer).                  sip
//   sendDtmf {digit}                one of kDtmfDigits, in the call.     sip
//   mute, unmute                    the current call's microphone.       sip
//   microphoneMuted                 -> bool.
//   audioSettings                   -> {microphone, speaker: the devices'
//                                   names; microphoneGain, speakerGain:
//                                   double dB; version: text}.
//   microphoneGain, speakerGain     a bare double, dB within ZOV_SIP_LOWEST_GAIN_DB
//                                   to ZOV_SIP_HIGHEST_GAIN_DB.
//                                   sip when refused, audio when applied
//                                   but not stored.
//   audioDevices                    -> {microphones, speakers: lists of
//                                   {id, name}; microphoneDevice,
//                                   speakerDevice, ringDevice: the chosen id,
//                                   "" for the default (for the ring: where
//                                   the calls are heard)}.
//   microphoneDevice, speakerDevice, ringDevice
//                                   a bare text id (the ring's: a speaker's),
//                                   "" for the default. sip when refused,
//                                   audio when applied but not stored.
//   openSupport                     opens the support chat.          support
//   readCredentials                 -> null when no login is saved, or
//                                   {username, password}.        credentials
//   saveCredentials {username, password}, deleteCredentials
//                                   the saved login.             credentials
//   startsWithSystem                -> bool: whether the program starts
//                                   hidden at sign-in.
//   setStartsWithSystem {enabled}   a bool.                          startup
//   setContactNames {names}         the logged-in extension's contacts, a
//                                   map from a number to its contact's name,
//                                   for the incoming-call alert: at most
//                                   kMaxContactNames, each number in the
//                                   form ContactNumberKey gives it (one
//                                   digit at least), each name 1 to
//                                   kMaxContactNameBytes of UTF-8 without
//                                   control characters. They replace the
//                                   names sent before; anything else is
//                                   refused and changes nothing.    contacts
//   setMissedCalls {count}          the logged-in extension's incoming calls
//                                   not answered since its history was last
//                                   opened, an int32 of 0 or more, for the
//                                   tray's tooltip; 0 also withdraws the
//                                   missed-call notifications.   missedCalls
//
// Events, sent by the host when something changed and answered by the UI
// with null, or with the error "event" when the event breaks this contract
// (the UI then changes nothing; the host ignores answers):
//   registration {state}            a registration state name.
//   callState {state, peer}         a call state name and the other party's
//                                   user part ("" without a call).
//   callFailure                     a bare integer: the failed call's SIP
//                                   response code, 0 when it had none; 1
//                                   when a blind transfer's destination did
//                                   not take the call, 2 when the transferee
//                                   did not answer the transfer in time.
//   dtmfFailed {digits}             digits sendDtmf accepted that never went
//                                   out (their call ended or changed, or the
//                                   SIP stack refused them), in the order
//                                   keyed in: one or more of kDtmfDigits.
//   callRecord {peer, incoming, answered, startedAt, duration}
//                                   a finished call: text, bool, bool,
//                                   64-bit seconds since the epoch, 32-bit
//                                   seconds.
//   dialRequest {number}            a clicked telephone link's number, as
//                                   written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "sip_engine_codes.h"

namespace zov::sip_channel {

inline constexpr char kChannelName[] = "zov.softphone/sip";

namespace method {
inline constexpr char kInitialize[] = "initialize";
inline constexpr char kRegister[] = "register";
inline constexpr char kConnectExtension[] = "connectExtension";
inline constexpr char kDisconnectExtension[] = "disconnectExtension";
inline constexpr char kSetDoNotDisturb[] = "setDoNotDisturb";
inline constexpr char kCall[] = "call";
inline constexpr char kAnswer[] = "answer";
inline constexpr char kHangup[] = "hangup";
inline constexpr char kHold[] = "hold";
inline constexpr char kResume[] = "resume";
inline constexpr char kConsult[] = "consult";
inline constexpr char kCompleteTransfer[] = "completeTransfer";
inline constexpr char kCancelTransfer[] = "cancelTransfer";
inline constexpr char kTransfer[] = "transfer";
inline constexpr char kSendDtmf[] = "sendDtmf";
inline constexpr char kMute[] = "mute";
inline constexpr char kUnmute[] = "unmute";
inline constexpr char kMicrophoneMuted[] = "microphoneMuted";
inline constexpr char kAudioSettings[] = "audioSettings";
inline constexpr char kMicrophoneGain[] = "microphoneGain";
inline constexpr char kSpeakerGain[] = "speakerGain";
inline constexpr char kAudioDevices[] = "audioDevices";
inline constexpr char kMicrophoneDevice[] = "microphoneDevice";
inline constexpr char kSpeakerDevice[] = "speakerDevice";
inline constexpr char kRingDevice[] = "ringDevice";
inline constexpr char kOpenSupport[] = "openSupport";
inline constexpr char kReadCredentials[] = "readCredentials";
inline constexpr char kSaveCredentials[] = "saveCredentials";
inline constexpr char kDeleteCredentials[] = "deleteCredentials";
inline constexpr char kStartsWithSystem[] = "startsWithSystem";
inline constexpr char kSetStartsWithSystem[] = "setStartsWithSystem";
inline constexpr char kSetContactNames[] = "setContactNames";
inline constexpr char kSetMissedCalls[] = "setMissedCalls";
}  // namespace method

namespace event {
inline constexpr char kRegistration[] = "registration";
inline constexpr char kCallState[] = "callState";
inline constexpr char kCallFailure[] = "callFailure";
inline constexpr char kDtmfFailed[] = "dtmfFailed";
inline constexpr char kCallRecord[] = "callRecord";
inline constexpr char kDialRequest[] = "dialRequest";
}  // namespace event

// Every event the host sends, in one list: the host can send no other name
// (its event sink takes only listed ones), and the UI's tests walk it, so an
// event added here that the gateway does not read fails a test instead of
// being answered as unknown and dropped.
inline constexpr const char* kEvents[] = {
    event::kRegistration, event::kCallState,  event::kCallFailure,
    event::kDtmfFailed,   event::kCallRecord, event::kDialRequest,
};

// The keys of the maps above, arguments and answers alike.
namespace key {
// register, and the saved login.
inline constexpr char kServer[] = "server";
inline constexpr char kUsername[] = "username";
inline constexpr char kPassword[] = "password";
inline constexpr char kTransport[] = "transport";
// The call methods.
inline constexpr char kDestination[] = "destination";
inline constexpr char kCallId[] = "callId";
inline constexpr char kDigit[] = "digit";
// dtmfFailed.
inline constexpr char kDigits[] = "digits";
// setStartsWithSystem.
inline constexpr char kEnabled[] = "enabled";
// setContactNames.
inline constexpr char kNames[] = "names";
// setMissedCalls.
inline constexpr char kCount[] = "count";
// audioSettings.
inline constexpr char kMicrophone[] = "microphone";
inline constexpr char kSpeaker[] = "speaker";
inline constexpr char kMicrophoneGain[] = "microphoneGain";
inline constexpr char kSpeakerGain[] = "speakerGain";
inline constexpr char kVersion[] = "version";
// audioDevices, and each device in its lists.
inline constexpr char kMicrophones[] = "microphones";
inline constexpr char kSpeakers[] = "speakers";
inline constexpr char kMicrophoneDevice[] = "microphoneDevice";
inline constexpr char kSpeakerDevice[] = "speakerDevice";
inline constexpr char kRingDevice[] = "ringDevice";
inline constexpr char kDeviceId[] = "id";
inline constexpr char kDeviceName[] = "name";
// registration, callState and dialRequest.
inline constexpr char kState[] = "state";
inline constexpr char kPeer[] = "peer";
inline constexpr char kNumber[] = "number";
// dialRequest: true when the number waits in the dial pad for "Ligar" (a
// feature code, or an address outside the provider) instead of being dialled.
inline constexpr char kConfirm[] = "confirm";
// callRecord (peer as above).
inline constexpr char kIncoming[] = "incoming";
inline constexpr char kAnswered[] = "answered";
inline constexpr char kStartedAt[] = "startedAt";
inline constexpr char kDuration[] = "duration";
}  // namespace key

// What a method takes: nothing, a bare double, a bare text, or a map with
// the keys of its entry below (in the order the UI sends them; setContactNames'
// names is a map, setStartsWithSystem's enabled a bool, setMissedCalls' count
// an int32, every other key text).
enum class ArgumentKind { None, Double, Text, Map };

struct MethodSpec {
    const char* name;
    ArgumentKind argument = ArgumentKind::None;
    // Unused places are null.
    const char* keys[4] = {};
};

// Every method, in the order of the list above. The host's dispatch table and
// the tests of both sides iterate it, so a method added here and missed on
// either side fails to build or fails a test.
inline constexpr MethodSpec kMethods[] = {
    {method::kInitialize},
    {method::kRegister,
     ArgumentKind::Map,
     {key::kServer, key::kUsername, key::kPassword, key::kTransport}},
    {method::kConnectExtension},
    {method::kDisconnectExtension},
    {method::kSetDoNotDisturb, ArgumentKind::Map, {key::kEnabled}},
    {method::kCall, ArgumentKind::Map, {key::kDestination}},
    {method::kAnswer, ArgumentKind::Map, {key::kCallId}},
    {method::kHangup, ArgumentKind::Map, {key::kCallId}},
    {method::kHold},
    {method::kResume},
    {method::kConsult, ArgumentKind::Map, {key::kDestination}},
    {method::kCompleteTransfer},
    {method::kCancelTransfer},
    {method::kTransfer, ArgumentKind::Map, {key::kDestination}},
    {method::kSendDtmf, ArgumentKind::Map, {key::kDigit}},
    {method::kMute},
    {method::kUnmute},
    {method::kMicrophoneMuted},
    {method::kAudioSettings},
    {method::kMicrophoneGain, ArgumentKind::Double},
    {method::kSpeakerGain, ArgumentKind::Double},
    {method::kAudioDevices},
    {method::kMicrophoneDevice, ArgumentKind::Text},
    {method::kSpeakerDevice, ArgumentKind::Text},
    {method::kRingDevice, ArgumentKind::Text},
    {method::kOpenSupport},
    {method::kReadCredentials},
    {method::kSaveCredentials, ArgumentKind::Map, {key::kUsername, key::kPassword}},
    {method::kDeleteCredentials},
    {method::kStartsWithSystem},
    {method::kSetStartsWithSystem, ArgumentKind::Map, {key::kEnabled}},
    {method::kSetContactNames, ArgumentKind::Map, {key::kNames}},
    {method::kSetMissedCalls, ArgumentKind::Map, {key::kCount}},
};

// Whether the contract lists an event of that name.
constexpr bool IsEvent(std::string_view name) {
    for (const char* listed : kEvents) {
        if (name == listed) return true;
    }
    return false;
}

// Whether the contract lists a method of that name.
constexpr bool IsMethod(std::string_view name) {
    for (const MethodSpec& spec : kMethods) {
        if (name == spec.name) return true;
    }
    return false;
}

static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kMethods); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (std::string_view(kMethods[i].name) == kMethods[j].name) return false;
            }
        }
        return true;
    }(),
    "each method is listed once");

// The digits of "sendDtmf" and "dtmfFailed", as the engine takes them.
inline constexpr char kDtmfDigits[] = ZOV_SIP_DTMF_DIGITS;

// The characters of a number the engine dials, as a number field keeps and a
// contact stores them.
inline constexpr char kDialableCharacters[] = ZOV_SIP_DIALABLE_CHARACTERS;

// Whether a Unicode code point is one of kDialableCharacters. A code point,
// never a UTF-16 unit cut to a byte: U+0130 would then pass for '0'.
constexpr bool IsDialableCharacter(char32_t c) {
    constexpr std::string_view kDialable = kDialableCharacters;
    return c < 0x80 && kDialable.find(static_cast<char>(c)) != std::string_view::npos;
}

// The bounds of "setContactNames": a contact book of the stores' largest
// size, and room in the alert's texts (a balloon holds 256 UTF-16 units) for
// a name beside the number.
inline constexpr std::size_t kMaxContactNames = 10000;
inline constexpr std::size_t kMaxContactNameBytes = 128;
inline constexpr std::size_t kMaxContactNumberBytes = 48;

// The states of "registration". Failed is a refusal or no answer from the
// provider; offline is everything else that is not registered.
namespace registration_name {
inline constexpr char kOffline[] = "offline";
inline constexpr char kConnecting[] = "connecting";
inline constexpr char kOnline[] = "online";
inline constexpr char kFailed[] = "failed";
}  // namespace registration_name

// The states of "callState". Holding: a hold or resume we asked for is under
// way (also while a transfer winds down); held: we hold the call; remoteHold:
// the other side holds it; the last three: the attended transfer's phases,
// whatever the held call does meanwhile (transferring also while a blind
// transfer waits for its outcome).
namespace call_state_name {
inline constexpr char kIdle[] = "idle";
inline constexpr char kIncoming[] = "incoming";
inline constexpr char kProgress[] = "progress";
inline constexpr char kConnected[] = "connected";
inline constexpr char kHolding[] = "holding";
inline constexpr char kHeld[] = "held";
inline constexpr char kRemoteHold[] = "remoteHold";
inline constexpr char kFailed[] = "failed";
inline constexpr char kConsulting[] = "consulting";
inline constexpr char kConsultReady[] = "consultReady";
inline constexpr char kTransferring[] = "transferring";
}  // namespace call_state_name

// Error codes and the messages the UI may show as they are.
namespace error {
// Any engine operation the engine refused or that failed.
inline constexpr char kSipCode[] = "sip";
inline constexpr char kSipMessage[] = "A operação SIP falhou.";
// A level or device applied but not stored.
inline constexpr char kAudioCode[] = "audio";
inline constexpr char kAudioMessage[] = "O nível foi aplicado, mas não pôde ser salvo.";
inline constexpr char kAudioDeviceMessage[] = "O dispositivo foi aplicado, mas não pôde ser salvo.";
inline constexpr char kSupportCode[] = "support";
inline constexpr char kSupportMessage[] = "Não foi possível abrir o WhatsApp.";
inline constexpr char kStartupCode[] = "startup";
inline constexpr char kStartupMessage[] = "Não foi possível alterar o início com o sistema.";
// Contact names the host refused; the UI shows nothing of it.
inline constexpr char kContactsCode[] = "contacts";
inline constexpr char kContactsMessage[] = "Os nomes dos contatos não foram aceitos.";
// A missed-call count the host refused; the UI shows nothing of it.
inline constexpr char kMissedCallsCode[] = "missedCalls";
inline constexpr char kMissedCallsMessage[] = "O número de chamadas perdidas não foi aceito.";
// The saved login, in the Windows Credential Manager or its stand-in.
inline constexpr char kCredentialsCode[] = "credentials";
inline constexpr char kCredentialReadFailed[] = "Não foi possível ler a credencial do Windows.";
inline constexpr char kCredentialSizeRefused[] = "Credencial fora do tamanho aceito pelo Windows.";
inline constexpr char kCredentialSaveFailed[] = "Não foi possível salvar a credencial no Windows.";
inline constexpr char kCredentialDeleteFailed[] =
    "Não foi possível apagar a credencial do Windows.";
// The UI's answer to an event that breaks this contract.
inline constexpr char kEventCode[] = "event";
}  // namespace error

}  // namespace zov::sip_channel

// The engine's codes, which the host reads on every tick and turns into the
// state names above; the values are the engine's (sip_engine_codes.h).
namespace zov::sip_engine {

enum class RegistrationState : int32_t {
    None = ZOV_SIP_REGISTRATION_NONE,
    Progress = ZOV_SIP_REGISTRATION_PROGRESS,
    Ok = ZOV_SIP_REGISTRATION_OK,
    Cleared = ZOV_SIP_REGISTRATION_CLEARED,
    Failed = ZOV_SIP_REGISTRATION_FAILED,
};

enum class CallState : int32_t {
    None = ZOV_SIP_CALL_NONE,
    Idle = ZOV_SIP_CALL_IDLE,
    IncomingReceived = ZOV_SIP_CALL_INCOMING_RECEIVED,
    PushIncomingReceived = ZOV_SIP_CALL_PUSH_INCOMING_RECEIVED,
    OutgoingInit = ZOV_SIP_CALL_OUTGOING_INIT,
    OutgoingProgress = ZOV_SIP_CALL_OUTGOING_PROGRESS,
    OutgoingRinging = ZOV_SIP_CALL_OUTGOING_RINGING,
    OutgoingEarlyMedia = ZOV_SIP_CALL_OUTGOING_EARLY_MEDIA,
    Connected = ZOV_SIP_CALL_CONNECTED,
    StreamsRunning = ZOV_SIP_CALL_STREAMS_RUNNING,
    Pausing = ZOV_SIP_CALL_PAUSING,
    Paused = ZOV_SIP_CALL_PAUSED,
    Resuming = ZOV_SIP_CALL_RESUMING,
    Referred = ZOV_SIP_CALL_REFERRED,
    Error = ZOV_SIP_CALL_ERROR,
    End = ZOV_SIP_CALL_END,
    PausedByRemote = ZOV_SIP_CALL_PAUSED_BY_REMOTE,
    UpdatedByRemote = ZOV_SIP_CALL_UPDATED_BY_REMOTE,
    IncomingEarlyMedia = ZOV_SIP_CALL_INCOMING_EARLY_MEDIA,
    Updating = ZOV_SIP_CALL_UPDATING,
    Released = ZOV_SIP_CALL_RELEASED,
    EarlyUpdatedByRemote = ZOV_SIP_CALL_EARLY_UPDATED_BY_REMOTE,
    EarlyUpdating = ZOV_SIP_CALL_EARLY_UPDATING,
};

enum class TransferPhase : int32_t {
    Idle = ZOV_SIP_TRANSFER_IDLE,
    Pausing = ZOV_SIP_TRANSFER_PAUSING,
    Consulting = ZOV_SIP_TRANSFER_CONSULTING,
    ConsultReady = ZOV_SIP_TRANSFER_CONSULT_READY,
    Transferring = ZOV_SIP_TRANSFER_TRANSFERRING,
    Finishing = ZOV_SIP_TRANSFER_FINISHING,
    Blind = ZOV_SIP_TRANSFER_BLIND,
};

}  // namespace zov::sip_engine
