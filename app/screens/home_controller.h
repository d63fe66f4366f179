#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <memory>

#include "call_history.h"
#include "contact_book_handle.h"
#include "dialer_controller.h"
#include "do_not_disturb_store.h"
#include "history_load.h"
#include "missed_call_count.h"
#include "subscription.h"

namespace zov {

// What the home screen does for the logged-in extension: owns its history
// and contact stores, stores every finished call the host reports, announces
// failed calls, brings the dialer forward for an incoming call or a clicked
// telephone link, hands the contacts' names to the dialer and to the host
// (which names callers in its incoming-call alert), counts the calls missed
// since the history tab was last opened, and turns the registration on or
// off (or leaves for another extension).
class HomeController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY extensionChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(
        bool changingRegistration READ changingRegistration NOTIFY changingRegistrationChanged)
    Q_PROPERTY(zov::HistoryLoad* historyLoad READ historyLoad NOTIFY historyLoadChanged)
    Q_PROPERTY(zov::ContactBookHandle* contactBook READ contactBook NOTIFY contactBookChanged)
    // The history tab's badge: 0 shows none.
    Q_PROPERTY(int missedCalls READ missedCalls NOTIFY missedCallsChanged)
    // Whether the window is the active one: with the history tab open there,
    // a call missed meanwhile is seen as it comes.
    Q_PROPERTY(bool windowActive READ windowActive WRITE setWindowActive NOTIFY windowActiveChanged)
    // "2 chamadas perdidas", as the tray says it; empty for 0.
    Q_PROPERTY(QString missedCallsText READ missedCallsText NOTIFY missedCallsChanged)
    // The dialer page, which the screen creates once and keeps.
    Q_PROPERTY(zov::DialerController* dialer READ dialer WRITE setDialer NOTIFY dialerChanged)

public:
    enum Tab { DialerTab = 0, HistoryTab = 1, ContactsTab = 2, SettingsTab = 3 };
    Q_ENUM(Tab)
    // The connection chip's three choices.
    enum Status { Online = 0, DoNotDisturb = 1, Offline = 2 };
    Q_ENUM(Status)

    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    QString extension() const { return extension_; }
    // Only before open().
    void setExtension(const QString& extension);
    int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    bool windowActive() const { return windowActive_; }
    void setWindowActive(bool active);
    bool changingRegistration() const { return changingRegistration_; }
    HistoryLoad* historyLoad() const { return history_; }
    ContactBookHandle* contactBook() const { return contactBook_; }
    DialerController* dialer() const { return dialer_; }
    int missedCalls() const { return missedCallCount_ ? missedCallCount_->count() : 0; }
    QString missedCallsText() const;
    void setDialer(DialerController* dialer);

    // The screen has opened: makes the stores, reads the history and starts
    // listening to the gateway. QML runs it when the component is complete.
    Q_INVOKABLE void open();
    Q_INVOKABLE void changeRegistration(bool enable, bool switchExtension = false);
    // A choice from the connection chip's menu. Online and do not disturb
    // connect the extension if it is not, and turn do not disturb off or on
    // (stored for the extension, so a restart keeps it); offline only
    // disconnects, leaving do not disturb as it was for the next connection.
    Q_INVOKABLE void chooseStatus(int status);
    Q_INVOKABLE void showIncomingCall();
    // A contact's number chosen on the contacts tab.
    Q_INVOKABLE void selectNumber(const QString& number);
    // The call button of a history or contact row: the number goes to the
    // dial pad, which comes forward, and is dialled through the dialer's own
    // path, so a call already up or an empty number places nothing.
    Q_INVOKABLE void callNumber(const QString& number);
    // A clicked telephone link's number, if one waits: through the dialable
    // filter into the dialer, which comes forward; dialled at once when
    // `mayDial`, the extension is online and no call is up. A request that
    // waited for this screen (sent before the login) is only put in the
    // field: dialling is the user's decision once they see the screen.
    void takeDialRequest(bool mayDial);
    // "Conectar outro ramal" on the settings tab.
    Q_INVOKABLE void switchExtension() { changeRegistration(false, true); }

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void extensionChanged();
    void selectedTabChanged();
    void changingRegistrationChanged();
    void historyLoadChanged();
    void contactBookChanged();
    void dialerChanged();
    void missedCallsChanged();
    void windowActiveChanged();
    // Leave for a new login screen that connects another extension. The
    // controller does nothing after emitting this.
    void switchToLogin();

private:
    void setHistoryLoad(const QFuture<CallHistoryResult>& load);
    void shareContactNames();
    void setChangingRegistration(bool changing);
    void followHistoryOnScreen();
    void connectIfOffline();

    bool opened_ = false;
    QString extension_;
    int selectedTab_ = DialerTab;
    bool windowActive_ = false;
    bool changingRegistration_ = false;
    std::unique_ptr<CallHistory> callHistory_;
    std::unique_ptr<DoNotDisturbStore> doNotDisturb_;
    ContactBookHandle* contactBook_ = nullptr;
    HistoryLoad* history_ = nullptr;
    MissedCallCount* missedCallCount_ = nullptr;
    QPointer<DialerController> dialer_;
    Subscription callRecords_;
    Subscription callFailures_;
    Subscription callState_;
    Subscription dialRequests_;
};

}  // namespace zov
