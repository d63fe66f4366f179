#include "home_controller.h"

#include "call_panel.h"
#include "missed_calls_look.h"
#include "screen_texts.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {
namespace {

QString failureMessage(qint64 code) {
    // A blind transfer's failures have codes of their own below the SIP
    // responses, and the call goes on.
    if (code == ZOV_SIP_CALL_ERROR_TRANSFER_REFUSED)
        return QString::fromUtf8(texts::kTransferRefused);
    if (code == ZOV_SIP_CALL_ERROR_TRANSFER_UNANSWERED)
        return QString::fromUtf8(texts::kTransferUnanswered);
    // The host reports 0 for a failure that carried no SIP response.
    if (code < 300) return QString::fromUtf8(texts::kCallNotCompleted);
    return QString::fromUtf8(texts::kCallFailedPrefix) + QString::number(code) + QLatin1Char('.');
}

}  // namespace

HomeController::HomeController(QObject* parent) : QObject(parent) {}

HomeController::~HomeController() = default;

void HomeController::setExtension(const QString& extension) {
    if (opened_ || extension == extension_) return;
    extension_ = extension;
    emit extensionChanged();
}

void HomeController::setSelectedTab(int tab) {
    if (tab < DialerTab || tab > SettingsTab || tab == selectedTab_) return;
    selectedTab_ = tab;
    emit selectedTabChanged();
    if (tab == HistoryTab && missedCallCount_) missedCallCount_->markSeen();
    followHistoryOnScreen();
}

void HomeController::setWindowActive(bool active) {
    if (active == windowActive_) return;
    windowActive_ = active;
    emit windowActiveChanged();
    followHistoryOnScreen();
}

void HomeController::followHistoryOnScreen() {
    if (missedCallCount_) missedCallCount_->setWatched(windowActive_ && selectedTab_ == HistoryTab);
}

QString HomeController::missedCallsText() const {
    return QString::fromStdString(missed_calls_look::CountText(missedCalls()));
}

void HomeController::setDialer(DialerController* dialer) {
    if (dialer == dialer_) return;
    dialer_ = dialer;
    emit dialerChanged();
    if (dialer_ && contactBook_) dialer_->setContactNames(contactBook_->names());
    takeDialRequest(false);
}

void HomeController::open() {
    if (opened_) return;
    opened_ = true;
    callHistory_ = std::make_unique<CallHistory>(extension_);
    doNotDisturb_ = std::make_unique<DoNotDisturbStore>(extension_);
    missedCallCount_ = new MissedCallCount(extension_, this);
    connect(missedCallCount_, &MissedCallCount::countChanged, this,
            &HomeController::missedCallsChanged);
    followHistoryOnScreen();
    contactBook_ = new ContactBookHandle(extension_, this);
    emit contactBookChanged();
    connect(contactBook_, &ContactBookHandle::namesChanged, this,
            &HomeController::shareContactNames);
    contactBook_->refresh();
    setHistoryLoad(callHistory_->load());

    SipGateway& gateway = SipGateway::instance();
    callRecords_ = gateway.callRecords().subscribe(
        this, [this](const CallRecord& record) { setHistoryLoad(callHistory_->add(record)); });
    callState_ = gateway.callState().addListener(this, [this] { showIncomingCall(); });
    callFailures_ = gateway.callFailures().subscribe(
        this, [](qint64 code) { TransientMessages::instance().show(failureMessage(code)); });
    dialRequests_ =
        gateway.dialRequests().subscribe(this, [this](const QString&) { takeDialRequest(true); });
    takeDialRequest(false);
}

void HomeController::takeDialRequest(bool mayDial) {
    if (!opened_ || !dialer_) return;
    SipGateway& gateway = SipGateway::instance();
    const std::optional<DialRequest> request = gateway.takeDialRequest();
    const QString dialable = request ? filterDialable(request->number, 0).text : QString();
    if (dialable.isEmpty()) return;
    dialer_->setNumber(dialable);
    setSelectedTab(DialerTab);
    if (mayDial && !request->confirm && gateway.currentRegistration() == SipRegistration::Online) {
        dialer_->dial();
    }
}

void HomeController::shareContactNames() {
    const ContactNames& names = contactBook_->names();
    if (dialer_) dialer_->setContactNames(names);
    // Nothing to show if the host refuses: its alert then shows numbers only.
    (void)SipGateway::instance().setContactNames(names.forHost());
}

void HomeController::setHistoryLoad(const QFuture<CallHistoryResult>& load) {
    HistoryLoad* previous = history_;
    history_ = new HistoryLoad(load, this);
    missedCallCount_->follow(history_);
    emit historyLoadChanged();
    // The tab still showing the previous result holds it until the new one
    // is in; QML drops its reference on the change above.
    if (previous != nullptr) previous->deleteLater();
}

void HomeController::showIncomingCall() {
    if (SipGateway::instance().callState().value().state == SipCallState::Incoming &&
        selectedTab_ != DialerTab) {
        setSelectedTab(DialerTab);
    }
}

void HomeController::selectNumber(const QString& number) {
    if (dialer_) dialer_->setNumber(number);
    setSelectedTab(DialerTab);
}

void HomeController::callNumber(const QString& number) {
    selectNumber(number);
    if (dialer_) dialer_->dial();
}

void HomeController::changeRegistration(bool enable, bool switchExtension) {
    if (changingRegistration_) return;
    const SipCallState call = SipGateway::instance().callState().value().state;
    if (call != SipCallState::Idle && call != SipCallState::Failed) {
        showTransientMessage(texts::kEndCallFirst);
        return;
    }
    setChangingRegistration(true);
    whenFinished(
        this, SipGateway::instance().setRegistrationEnabled(enable),
        [this, enable, switchExtension](const auto& result) {
            const bool failed = !result || !result->ok();
            if (switchExtension && !(failed && !enable)) {
                setChangingRegistration(false);
                // The next extension's calls are not named from this book,
                // nor this one's missed calls counted in the tray.
                (void)SipGateway::instance().setContactNames({});
                (void)SipGateway::instance().setMissedCalls(0);
                emit switchToLogin();
                return;
            }
            if (failed) {
                showTransientMessage(enable ? texts::kConnectFailed : texts::kDisconnectFailed);
            }
            setChangingRegistration(false);
        });
}

void HomeController::chooseStatus(int status) {
    if (status == Offline) return changeRegistration(false);
    if (changingRegistration_ || !opened_) return;
    const bool wanted = status == DoNotDisturb;
    SipGateway& gateway = SipGateway::instance();
    if (gateway.doNotDisturb().value() == wanted) return connectIfOffline();
    setChangingRegistration(true);
    whenFinished(this, gateway.setDoNotDisturb(wanted), [this, wanted](const auto& applied) {
        setChangingRegistration(false);
        if (!applied || !applied->ok()) {
            showTransientMessage(wanted ? texts::kDoNotDisturbOnFailed
                                        : texts::kDoNotDisturbOffFailed);
            return;
        }
        whenFinished(this, doNotDisturb_->save(wanted), [](const auto& saved) {
            if (!saved || !saved->ok()) showTransientMessage(texts::kDoNotDisturbNotSaved);
        });
        connectIfOffline();
    });
}

void HomeController::connectIfOffline() {
    const SipRegistration registration = SipGateway::instance().currentRegistration();
    if (registration != SipRegistration::Online && registration != SipRegistration::Connecting)
        changeRegistration(true);
}

void HomeController::setChangingRegistration(bool changing) {
    if (changing == changingRegistration_) return;
    changingRegistration_ = changing;
    emit changingRegistrationChanged();
}

}  // namespace zov
