#include "engine_messenger.h"

#include <QJSEngine>
#include <QPointer>
#include <unordered_map>

#include "binary_messenger.h"

namespace uiengine {
namespace {

using MessengerTable = std::unordered_map<const QJSEngine*, QPointer<BinaryMessenger>>;

MessengerTable& AttachedMessengers() {
    // Never destroyed: an engine that outlives main() still erases its entry on
    // destruction, and must not find the table already gone.
    static auto* table = new MessengerTable();
    return *table;
}

}  // namespace

void AttachUiMessenger(QJSEngine* engine, BinaryMessenger* messenger) {
    if (engine == nullptr) {
        return;
    }
    auto& table = AttachedMessengers();
    const bool firstAttachment = table.find(engine) == table.end();
    table[engine] = messenger;
    if (firstAttachment) {
        // A later engine may be allocated at the same address; its entry must
        // not inherit this one.
        QObject::connect(engine, &QObject::destroyed,
                         [engine] { AttachedMessengers().erase(engine); });
    }
}

BinaryMessenger* UiMessengerForEngine(const QJSEngine* engine) {
    const auto& table = AttachedMessengers();
    auto it = table.find(engine);
    return it == table.end() ? nullptr : it->second.data();
}

}  // namespace uiengine
