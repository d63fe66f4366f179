#pragma once

#include <QList>
#include <QMetaObject>
#include <QQmlError>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "binary_messenger.h"
#include "ui_module.h"

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace uiengine {

// Names under which the module's QML finds its description in the root context.
inline constexpr char kAssetsUrlProperty[] = "uiAssetsUrl";
inline constexpr char kStartArgumentsProperty[] = "uiStartArguments";

// Runs a UI module in a Qt Quick window: owns the messenger, the QML engine,
// the window and the module's root item. Main thread only.
class ViewController {
public:
    ViewController(int width, int height, UiModuleDescription module);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Builds the engine and the window and creates the module's root item.
    // On failure nothing is kept but errors(): engine() and view() stay null.
    bool Create();
    const QList<QQmlError>& errors() const { return errors_; }
    QString ErrorString() const;

    // Null until Create() succeeds.
    QQmlEngine* engine() const { return engine_.get(); }
    QQuickWindow* view() const { return window_.get(); }
    QQuickItem* rootItem() const { return rootItem_.get(); }
    // Exists from construction, so the host can make its channel at any time.
    Messenger& messenger() { return *messenger_; }

    // Runs `callback` once, on the main thread and from the event loop, after
    // the next frame has been produced. Replaces a callback not yet run.
    void SetNextFrameCallback(std::function<void()> callback);
    // Asks for a new frame. A window that is not shown renders nothing, yet the
    // host waits for a first frame before it shows the window (or keeps it in
    // the tray): while a frame callback waits, a hidden window's frame counts
    // as produced once its scene is built, which it is by then (see
    // ReportHiddenFrame).
    void ForceRedraw();
    // Re-applies the platform's general font, so text follows a change of the
    // system fonts.
    void ReloadSystemFonts();

private:
    bool Fail(const QString& description);
    bool LoadRootItem();
    void RunNextFrameCallback();
    void ReportHiddenFrame();

    int width_;
    int height_;
    UiModuleDescription module_;
    QList<QQmlError> errors_;
    // Declared in the order that destroys the item before its window, the
    // window before the engine, and the messenger last.
    std::unique_ptr<Messenger> messenger_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> rootItem_;
    std::function<void()> nextFrameCallback_;
    // Counts registrations, so a frame queued for a replaced callback cannot
    // run its successor before that one's own frame.
    std::uint64_t frameCallbackGeneration_ = 0;
    QMetaObject::Connection frameConnection_;
    bool hiddenFramePosted_ = false;
};

}  // namespace uiengine
