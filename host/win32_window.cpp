#include "win32_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace host {

Win32Window::Win32Window() = default;

Win32Window::~Win32Window() { Teardown(); }

bool Win32Window::CreateWindowAt(const QString& title, QPoint origin, QSize size) {
    Teardown();
    auto* window = new QWidget;
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The outer size includes the frame, as on Windows; Qt positions the
    // frame and sizes the client area, so subtract nothing here and let the
    // window manager add its frame.
    window->move(origin);
    window->resize(size);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->installEventFilter(this);
    windowHandle_ = window;
    return AfterCreate();
}

bool Win32Window::ShowNormal() {
    if (!windowHandle_) return false;
    const bool wasVisible = windowHandle_->isVisible();
    windowHandle_->showNormal();
    return wasVisible;
}

void Win32Window::AttachContent(QWindow* content) {
    if (!windowHandle_ || content == nullptr) return;
    childContent_ = QWidget::createWindowContainer(content, windowHandle_);
    childContent_->setFocusPolicy(Qt::StrongFocus);
    windowHandle_->layout()->addWidget(childContent_);
    childContent_->setFocus();
}

QRect Win32Window::ClientRect() const {
    return windowHandle_ ? windowHandle_->contentsRect() : QRect();
}

void Win32Window::Destroy() {
    if (!windowHandle_) return;
    Teardown();
    if (quitOnDestroy_) QCoreApplication::quit();
}

void Win32Window::Teardown() {
    if (!windowHandle_) return;
    BeforeDestroy();
    QWidget* window = windowHandle_;
    windowHandle_ = nullptr;
    childContent_ = nullptr;
    window->removeEventFilter(this);
    window->hide();
    window->deleteLater();
}

bool Win32Window::HandleMessage(QEvent* event) {
    switch (event->type()) {
        case QEvent::Close:
            // Closing ends the program: the window is destroyed, never hidden.
            static_cast<QCloseEvent*>(event)->accept();
            QMetaObject::invokeMethod(this, [this] { Destroy(); }, Qt::QueuedConnection);
            return true;
        case QEvent::WindowActivate:
            if (childContent_ != nullptr) childContent_->setFocus();
            return false;
        default:
            return false;
    }
}

bool Win32Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle_ && HandleMessage(event)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace host
