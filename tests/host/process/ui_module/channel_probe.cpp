#include "channel_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine_messenger.h"
#include "sip_channel_contract.h"

namespace {

qint64 NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QJsonValue ToJson(const uiengine::EncodableValue& value) {
    using Kind = uiengine::EncodableValue::Kind;
    switch (value.kind()) {
        case Kind::kNull:
            return QJsonValue::Null;
        case Kind::kBool:
            return *value.GetIf<bool>();
        case Kind::kInt32:
            return *value.GetIf<std::int32_t>();
        case Kind::kInt64:
            return static_cast<qint64>(*value.GetIf<std::int64_t>());
        case Kind::kDouble:
            return *value.GetIf<double>();
        case Kind::kString:
            return QString::fromStdString(*value.GetIf<std::string>());
        case Kind::kList: {
            QJsonArray array;
            for (const auto& item : *value.GetIf<uiengine::EncodableList>()) {
                array.append(ToJson(item));
            }
            return array;
        }
        case Kind::kMap: {
            QJsonObject object;
            for (const auto& [key, item] : *value.GetIf<uiengine::EncodableMap>()) {
                object.insert(QString::fromStdString(key), ToJson(item));
            }
            return object;
        }
    }
    return QJsonValue::Null;
}

QString JsonText(const QJsonValue& value) {
    // QJsonDocument only takes arrays and objects; wrap and strip the brackets.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

uiengine::EncodableValue FromJson(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double: {
            // Whole numbers travel as 32-bit integers, as a QML int would.
            const double number = value.toDouble();
            if (std::trunc(number) == number &&
                std::abs(number) <= std::numeric_limits<int>::max()) {
                return static_cast<std::int32_t>(number);
            }
            return number;
        }
        case QJsonValue::String:
            return value.toString().toStdString();
        case QJsonValue::Array: {
            uiengine::EncodableList list;
            for (const QJsonValue& item : value.toArray()) list.push_back(FromJson(item));
            return list;
        }
        case QJsonValue::Object: {
            uiengine::EncodableMap map;
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                map.Set(it.key().toStdString(), FromJson(it.value()));
            }
            return map;
        }
        default:
            return {};
    }
}

}  // namespace

ChannelProbe::ChannelProbe(QQuickItem* parent) : QQuickItem(parent) {}

ChannelProbe::~ChannelProbe() { QObject::disconnect(frameConnection_); }

void ChannelProbe::componentComplete() {
    QQuickItem::componentComplete();
    const QString logPath = qEnvironmentVariable("ZOV_TEST_UI_LOG");
    if (!logPath.isEmpty()) {
        log_.setFileName(logPath);
        // Unbuffered, so a test reading the file sees each line as it happens.
        log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    QQmlContext* context = qmlContext(this);
    const QVariant arguments =
        context ? context->contextProperty(QStringLiteral("uiStartArguments")) : QVariant();
    Log(NowMicros(), QStringLiteral("started ") +
                         JsonText(QJsonArray::fromStringList(arguments.toStringList())));

    uiengine::BinaryMessenger* messenger = uiengine::UiMessengerForEngine(qjsEngine(this));
    if (messenger == nullptr) {
        Log(NowMicros(), QStringLiteral("no-messenger"));
        return;
    }
    channel_ = std::make_unique<uiengine::MethodChannel>(messenger, zov::sip_channel::kChannelName);
    channel_->SetMethodCallHandler(
        [this](const uiengine::MethodCall& call, std::unique_ptr<uiengine::MethodResult> result) {
            Log(NowMicros(),
                QStringLiteral("event %1 %2")
                    .arg(QString::fromStdString(call.method), JsonText(ToJson(call.arguments))));
            result->Success();
            if (!callsStarted_) {
                callsStarted_ = true;
                SendNextCall();
            }
        });
    pendingCalls_ =
        qEnvironmentVariable("ZOV_TEST_UI_CALLS").split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void ChannelProbe::SendNextCall() {
    if (pendingCalls_.isEmpty() || !channel_) return;
    const QString call = pendingCalls_.takeFirst().trimmed();
    const qsizetype equals = call.indexOf(QLatin1Char('='));
    const QString method = equals < 0 ? call : call.left(equals);
    uiengine::EncodableValue argument;
    if (equals >= 0) {
        const QByteArray json = "[" + call.mid(equals + 1).toUtf8() + "]";
        argument = FromJson(QJsonDocument::fromJson(json).array().first());
    }
    QPointer<ChannelProbe> self(this);
    channel_->InvokeMethod(
        method.toStdString(), std::move(argument),
        [self, method](const uiengine::MethodReply& reply) {
            if (!self) return;
            QString outcome;
            switch (reply.kind) {
                case uiengine::MethodReply::Kind::kSuccess:
                    outcome = QStringLiteral("success ") + JsonText(ToJson(reply.value));
                    break;
                case uiengine::MethodReply::Kind::kError:
                    outcome = QStringLiteral("error ") + QString::fromStdString(reply.errorCode);
                    break;
                case uiengine::MethodReply::Kind::kNotImplemented:
                    outcome = QStringLiteral("notImplemented");
                    break;
            }
            self->Log(NowMicros(), QStringLiteral("reply %1 %2").arg(method, outcome));
            self->SendNextCall();
        });
}

void ChannelProbe::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemSceneChange && data.window != nullptr) WatchFirstFrame(data.window);
    QQuickItem::itemChange(change, data);
}

void ChannelProbe::WatchFirstFrame(QQuickWindow* window) {
    if (frameSeen_) return;
    QObject::disconnect(frameConnection_);
    // The time is taken where the frame is swapped (possibly the render
    // thread); the line is written on the main thread, which owns the file.
    frameConnection_ = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this] {
            const qint64 at = NowMicros();
            QMetaObject::invokeMethod(
                this,
                [this, at] {
                    frameSeen_ = true;
                    Log(at, QStringLiteral("frame"));
                },
                Qt::QueuedConnection);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

void ChannelProbe::Log(qint64 micros, const QString& text) {
    if (!log_.isOpen()) return;
    log_.write(QString::number(micros).toUtf8() + ' ' + text.toUtf8() + '\n');
}
