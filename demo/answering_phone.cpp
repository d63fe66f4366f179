#include "answering_phone.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace demo {
namespace {

std::string PartyOf(LinphoneCall* call) {
    const LinphoneAddress* address = linphone_call_get_remote_address(call);
    if (address == nullptr) return "an unknown caller";
    if (const char* user = linphone_address_get_username(address); user != nullptr && *user) {
        return user;
    }
    char* uri = linphone_address_as_string_uri_only(address);
    std::string text = uri != nullptr ? uri : "an unknown caller";
    bctbx_free(uri);
    return text;
}

std::string Seconds(int seconds) { return std::to_string(seconds) + " s"; }

}  // namespace

AnsweringPhone::AnsweringPhone(DemoOptions options)
    : options_(std::move(options)),
      phone_(
          zovpeer::PeerSettings{options_.extension, options_.password,
                                // A softphone without audio devices sends no RTP at all; its
                                // calls must still last until the caller or the time limit
                                // ends them.
                                options_.hangupSeconds + 60},
          zovpeer::PeerEvents{
              [this](LinphoneCall* call, LinphoneCallState state) { HandleCallState(call, state); },
              [this](LinphoneCall* call, char digit) { HandleDtmf(call, digit); },
              [this](LinphoneRegistrationState state, const char* message) {
                  HandleRegistration(state, message);
              },
              [this] { ReleaseCalls(); }}) {}

AnsweringPhone::~AnsweringPhone() { Stop(); }

bool AnsweringPhone::Start(std::string* error) {
    if (!phone_.Start(error)) return false;
    started_ = true;
    Report("registering on " + std::string(zovpeer::kProviderHost) + ":" +
           std::to_string(zovpeer::kProviderPort));
    return true;
}

void AnsweringPhone::Iterate() {
    if (!started_) return;
    phone_.Iterate();

    // Acting on a call can report new states at once, and a report may add
    // to calls_; the calls to act on are collected first.
    const auto now = Clock::now();
    std::vector<LinphoneCall*> toAnswer;
    std::vector<LinphoneCall*> toHangUp;
    for (TrackedCall& tracked : calls_) {
        const LinphoneCallState state = linphone_call_get_state(tracked.call);
        if (tracked.answerDue && now >= tracked.answerAt) {
            tracked.answerDue = false;
            if (state == LinphoneCallStateIncomingReceived) toAnswer.push_back(tracked.call);
        }
        if (tracked.connected && !tracked.endedByUs && !zovpeer::IsOver(state) &&
            now >= tracked.hangupAt) {
            tracked.endedByUs = true;
            toHangUp.push_back(tracked.call);
        }
        if (tracked.callBack && !tracked.connected && !tracked.endedByUs &&
            !zovpeer::IsOver(state) && now >= tracked.giveUpAt) {
            tracked.endedByUs = true;
            Report("giving up on " + tracked.party + " after " + Seconds(options_.giveUpSeconds) +
                   " of ringing");
            toHangUp.push_back(tracked.call);
        }
    }
    for (LinphoneCall* call : toAnswer) phone_.Answer(call);
    for (LinphoneCall* call : toHangUp) phone_.Hangup(call);
    CallBackWhenDue(now);
}

void AnsweringPhone::CallBackWhenDue(Clock::time_point now) {
    // One call at a time: a call back waits while another call is up.
    if (callBacks_.empty() || stopping_ || phone_.LiveCalls() > 0) return;
    if (now < callBacks_.front().at) return;
    const std::string party = callBacks_.front().party;
    callBacks_.erase(callBacks_.begin());
    dialingBack_ = true;
    LinphoneCall* call = phone_.Dial(party);
    dialingBack_ = false;
    if (call == nullptr) Report("could not call " + party + " back");
}

void AnsweringPhone::Stop() {
    stopping_ = true;
    for (TrackedCall& tracked : calls_) tracked.endedByUs = true;
    phone_.Stop();
    if (started_) {
        started_ = false;
        Report("stopped");
    }
}

void AnsweringPhone::ReleaseCalls() {
    for (TrackedCall& tracked : calls_) linphone_call_unref(tracked.call);
    calls_.clear();
}

void AnsweringPhone::HandleDtmf(LinphoneCall* call, char digit) {
    const TrackedCall* tracked = Find(call);
    if (tracked == nullptr) return;
    Report(tracked->party + " pressed " + std::string(1, digit));
}

void AnsweringPhone::HandleRegistration(LinphoneRegistrationState state, const char* message) {
    const std::string why = message != nullptr && *message ? message : "no answer";
    if (state == LinphoneRegistrationOk && !reportedRegistered_) {
        reportedRegistered_ = true;
        Report("registered on " + std::string(zovpeer::kProviderHost) + ":" +
               std::to_string(zovpeer::kProviderPort) + ", waiting for calls");
    } else if (state == LinphoneRegistrationFailed) {
        reportedRegistered_ = false;
        Report("registration failed (" + why + "); liblinphone will try again");
    } else if (state == LinphoneRegistrationCleared && reportedRegistered_) {
        reportedRegistered_ = false;
        Report("unregistered");
    }
}

void AnsweringPhone::HandleCallState(LinphoneCall* call, LinphoneCallState state) {
    TrackedCall* tracked = Find(call);
    switch (state) {
        case LinphoneCallStateIncomingReceived:
            HandleIncoming(call);
            break;
        case LinphoneCallStateOutgoingInit: {
            // The only calls this phone places are the ones a transfer asks for.
            TrackedCall outgoing;
            outgoing.call = linphone_call_ref(call);
            outgoing.party = PartyOf(call);
            outgoing.callBack = dialingBack_;
            outgoing.giveUpAt = Clock::now() + std::chrono::seconds(options_.giveUpSeconds);
            calls_.push_back(outgoing);
            Report(dialingBack_ ? "calling " + outgoing.party + " back; giving up in " +
                                      Seconds(options_.giveUpSeconds) + " unless answered"
                                : "calling " + outgoing.party + ", as a transfer asks");
            break;
        }
        case LinphoneCallStateConnected:
            if (tracked == nullptr) break;
            tracked->connected = true;
            tracked->hangupAt = Clock::now() + std::chrono::seconds(options_.hangupSeconds);
            Report(
                (linphone_call_get_dir(call) == LinphoneCallIncoming ? "answered " : "reached ") +
                tracked->party + ", playing a recorded voice; hanging up in " +
                Seconds(options_.hangupSeconds) + " unless " + tracked->party + " does first");
            break;
        case LinphoneCallStateEnd:
        case LinphoneCallStateError: {
            if (tracked == nullptr) break;
            const int duration = linphone_call_get_duration(call);
            std::string line;
            if (state == LinphoneCallStateError) {
                line = "the call with " + tracked->party + " failed (" +
                       linphone_reason_to_string(linphone_call_get_reason(call)) + ")";
            } else if (tracked->replaced) {
                line = "ended: the call with " + tracked->party + " was replaced by a transfer";
            } else if (!tracked->connected && tracked->callBack) {
                line = "ended: " + tracked->party + " did not answer the call back";
            } else if (!tracked->connected) {
                line = "ended: " + tracked->party + " gave up before the answer";
                if (options_.callBackSeconds > 0 && !stopping_) {
                    callBacks_.push_back(
                        {tracked->party,
                         Clock::now() + std::chrono::seconds(options_.callBackSeconds)});
                    line += "; calling back in " + Seconds(options_.callBackSeconds);
                }
            } else if (tracked->endedByUs && stopping_) {
                line = "ended: hung up on " + tracked->party + " after " + Seconds(duration) +
                       " because the demo peer is stopping";
            } else if (tracked->endedByUs) {
                line = "ended: hung up on " + tracked->party + " after " + Seconds(duration) +
                       " (the time limit)";
            } else {
                line = "ended: " + tracked->party + " hung up after " + Seconds(duration);
            }
            Report(line);
            break;
        }
        case LinphoneCallStateReleased:
            if (tracked == nullptr) break;
            linphone_call_unref(tracked->call);
            calls_.erase(calls_.begin() + (tracked - calls_.data()));
            break;
        default:
            break;
    }
}

void AnsweringPhone::HandleIncoming(LinphoneCall* call) {
    const std::string party = PartyOf(call);
    // liblinphone accepts a call that replaces one of ours by itself.
    if (LinphoneCall* replaced = linphone_call_get_replaced_call(call); replaced != nullptr) {
        TrackedCall* old = Find(replaced);
        if (old != nullptr) old->replaced = true;
        TrackedCall incoming;
        incoming.call = linphone_call_ref(call);
        incoming.party = party;
        calls_.push_back(incoming);
        Report("incoming call from " + party + ", taking over a call through a transfer");
        return;
    }
    if (stopping_ || phone_.LiveCalls(call) > 0) {
        Report("declined a call from " + party + ": busy in another call");
        phone_.Decline(call, LinphoneReasonBusy);
        return;
    }
    TrackedCall incoming;
    incoming.call = linphone_call_ref(call);
    incoming.party = party;
    incoming.answerAt = Clock::now() + std::chrono::seconds(options_.ringSeconds);
    incoming.answerDue = true;
    calls_.push_back(incoming);
    Report("incoming call from " + party + ", answering in " + Seconds(options_.ringSeconds));
}

void AnsweringPhone::Report(const std::string& line) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::printf("%s [%s] %s\n", clock, options_.extension.c_str(), line.c_str());
    std::fflush(stdout);
}

AnsweringPhone::TrackedCall* AnsweringPhone::Find(const LinphoneCall* call) {
    for (TrackedCall& tracked : calls_) {
        if (tracked.call == call) return &tracked;
    }
    return nullptr;
}

}  // namespace demo
