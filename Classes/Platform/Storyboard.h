#pragma once

#include <QString>

#include <functional>

class ViewController;

// The registry of scenes and segues. Each subsystem registers its scenes in one function called
// at start-up; screens reach other subsystems' screens only through here. A scene that is not
// registered yields nothing (logged), never a placeholder.
namespace Storyboard {

enum class SegueKind { Push, Modal };

using Factory = std::function<ViewController *()>;

void registerScene(const QString &storyboard, const QString &scene, Factory factory);
bool hasScene(const QString &storyboard, const QString &scene);
// A new screen for the scene, carrying its storyboard identity; nullptr when unknown.
ViewController *instantiate(const QString &storyboard, const QString &scene);

// A segue leaves from every screen of the source class (its C++ class name).
void registerSegue(const QString &sourceClass, const QString &identifier, const QString &storyboard,
                   const QString &scene, SegueKind kind);
struct SegueTarget
{
    QString storyboard;
    QString scene;
    SegueKind kind = SegueKind::Push;
};
// False when the source class has no such segue.
bool segueTarget(const QString &sourceClass, const QString &identifier, SegueTarget *target);

// Tests start from an empty registry.
void clearForTesting();

} // namespace Storyboard
