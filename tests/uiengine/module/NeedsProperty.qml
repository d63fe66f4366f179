import QtQuick

// Cannot be created without its required property: a module whose root
// fails at creation rather than at load.
Item {
    required property string mustBeSet
}
