#pragma once

#include <QString>
#include <string>
#include <vector>

namespace uiengine {

// What the view controller runs: a QML module found in a data folder.
struct UiModuleDescription {
    // Absolute folder that holds the module (and is its QML import path): the
    // module with URI "app" lives in <dataFolder>/app.
    QString dataFolder;
    // The module's URI, e.g. "app".
    QString moduleUri;
    // The root component the module exports, e.g. "Main". It must be an Item:
    // the window belongs to the host, the module only fills it.
    QString rootComponent;
    // The module's assets; a relative path is taken inside dataFolder.
    QString assetsFolder;
    // The program's arguments after its path, as UTF-8.
    std::vector<std::string> startArguments;
};

}  // namespace uiengine
