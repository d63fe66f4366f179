// A stand-in for the host's start: takes the single-instance lock or hands
// over to the instance that holds it (with its first argument as the address,
// when given), and reports on stdout what happened.
//
//   first instance:  prints "first", then "activated" for each hand-over
//                    ("activated <address>" for one that carried an
//                    address), and exits 0 when its stdin closes
//   second instance: prints "handed-over" and exits 0, or
//                    "not-handed-over" and exits 3
//   failure:         prints "failed" and exits 1
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <string>

#include "single_instance.h"

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zov::platform::SingleInstance instance;
    switch (instance.Acquire()) {
        case zov::platform::SingleInstance::Outcome::Failed:
            Say("failed");
            return 1;
        case zov::platform::SingleInstance::Outcome::AlreadyRunning:
            if (!instance.SendActivation(argc > 1 ? argv[1] : "")) {
                Say("not-handed-over");
                return 3;
            }
            Say("handed-over");
            return 0;
        case zov::platform::SingleInstance::Outcome::First:
            break;
    }
    instance.Listen([](const std::string& address) {
        Say(address.empty() ? "activated" : ("activated " + address).c_str());
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    Say("first");
    return app.exec();
}
