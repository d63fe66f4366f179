#include "view_controller.h"

#include <QDebug>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUrl>

#include "engine_messenger.h"

namespace uiengine {
namespace {

// The URI and the component name are written into QML source text, so they
// must be plain identifiers and nothing that could end the import line.
bool IsModuleUri(const QString& uri) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return pattern.match(uri).hasMatch();
}

bool IsComponentName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

QStringList ToQStringList(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    return list;
}

}  // namespace

ViewController::ViewController(int width, int height, UiModuleDescription module)
    : width_(width),
      height_(height),
      module_(std::move(module)),
      messenger_(std::make_unique<Messenger>()) {}

ViewController::~ViewController() { QObject::disconnect(frameConnection_); }

bool ViewController::Create() {
    if (window_) {
        return true;
    }
    errors_.clear();
    if (!QDir::isAbsolutePath(module_.dataFolder)) {
        return Fail(QStringLiteral("the data folder must be an absolute path: ") +
                    module_.dataFolder);
    }
    if (!IsModuleUri(module_.moduleUri) || !IsComponentName(module_.rootComponent)) {
        return Fail(QStringLiteral("not a module URI and component name: ") + module_.moduleUri +
                    QLatin1Char(' ') + module_.rootComponent);
    }

    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(module_.dataFolder);
    const QDir dataFolder(module_.dataFolder);
    engine_->rootContext()->setContextProperty(
        QString::fromLatin1(kAssetsUrlProperty),
        QUrl::fromLocalFile(dataFolder.absoluteFilePath(module_.assetsFolder)));
    engine_->rootContext()->setContextProperty(QString::fromLatin1(kStartArgumentsProperty),
                                               ToQStringList(module_.startArguments));
    AttachUiMessenger(engine_.get(), &messenger_->UiSide());

    window_ = std::make_unique<QQuickWindow>();
    window_->resize(width_, height_);
    return LoadRootItem();
}

bool ViewController::LoadRootItem() {
    // A file URL makes the component load synchronously, so its errors are
    // known here; any other base URL would load later and fail silently.
    QQmlComponent component(engine_.get());
    const QString source =
        QStringLiteral("import %1\n%2 {}\n").arg(module_.moduleUri, module_.rootComponent);
    component.setData(source.toUtf8(),
                      QUrl::fromLocalFile(
                          QDir(module_.dataFolder).filePath(QStringLiteral("uiengine-root.qml"))));
    if (component.isLoading()) {
        return Fail(QStringLiteral("the root component did not load synchronously"));
    }
    if (component.isError()) {
        errors_ = component.errors();
        return Fail({});
    }
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        errors_ = component.errors();
        return Fail({});
    }
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        return Fail(QStringLiteral("the root component is not an Item: ") + module_.rootComponent);
    }
    rootItem_.reset(qobject_cast<QQuickItem*>(root.release()));
    rootItem_->setParentItem(window_->contentItem());
    // The module's root is the window's focus scope: whatever item inside it
    // asks for the focus has the keyboard as soon as the window is active.
    rootItem_->setFocus(true);
    rootItem_->setSize(window_->size());
    auto fitToWindow = [this] { rootItem_->setSize(window_->size()); };
    QObject::connect(window_.get(), &QWindow::widthChanged, rootItem_.get(), fitToWindow);
    QObject::connect(window_.get(), &QWindow::heightChanged, rootItem_.get(), fitToWindow);
    return true;
}

bool ViewController::Fail(const QString& description) {
    if (!description.isEmpty()) {
        QQmlError error;
        error.setDescription(description);
        errors_.append(error);
    }
    rootItem_.reset();
    window_.reset();
    engine_.reset();
    // The engine's diagnostics go where the UI engine's own messages go, so
    // a module that fails to load says why.
    qWarning().noquote() << ErrorString();
    return false;
}

QString ViewController::ErrorString() const {
    QStringList lines;
    for (const QQmlError& error : errors_) {
        lines.append(error.toString());
    }
    return lines.join(QLatin1Char('\n'));
}

void ViewController::SetNextFrameCallback(std::function<void()> callback) {
    QObject::disconnect(frameConnection_);
    nextFrameCallback_ = std::move(callback);
    const std::uint64_t generation = ++frameCallbackGeneration_;
    if (!nextFrameCallback_ || !window_) {
        return;
    }
    // Queued: with the threaded render loop frameSwapped comes from the render
    // thread, and even on the main thread the callback (which may show the
    // window) must not run inside the renderer.
    frameConnection_ = QObject::connect(
        window_.get(), &QQuickWindow::frameSwapped, window_.get(),
        [this, generation] {
            if (generation == frameCallbackGeneration_) {
                RunNextFrameCallback();
            }
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void ViewController::ForceRedraw() {
    if (!window_) {
        return;
    }
    window_->update();
    if (!window_->isExposed() && nextFrameCallback_ && !hiddenFramePosted_) {
        hiddenFramePosted_ = true;
        QMetaObject::invokeMethod(
            window_.get(), [this] { ReportHiddenFrame(); }, Qt::QueuedConnection);
    }
}

// The scene of a hidden window is complete once its root item exists, and
// Qt Quick draws a window's first frame as part of showing it: the render loop
// holds the exposure until that frame is swapped. Rendering the hidden window
// offscreen first (grabWindow) would only build the whole scene graph, glyphs
// and shaders twice, since Qt throws that offscreen scene away; it cost about
// a sixth of the start.
void ViewController::ReportHiddenFrame() {
    hiddenFramePosted_ = false;
    // Shown in the meantime: the real frame's frameSwapped will run the callback.
    if (window_->isExposed() || !nextFrameCallback_) {
        return;
    }
    QObject::disconnect(frameConnection_);
    RunNextFrameCallback();
}

void ViewController::RunNextFrameCallback() {
    std::function<void()> callback = std::move(nextFrameCallback_);
    nextFrameCallback_ = nullptr;
    if (callback) {
        callback();
    }
}

void ViewController::ReloadSystemFonts() {
    QGuiApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    if (window_) {
        window_->update();
    }
}

}  // namespace uiengine
