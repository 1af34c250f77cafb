#pragma once

#include <QString>

#include <functional>

class ViewController;

// The registry of scenes and segues. Each subsystem registers its scenes in one function called
// at start-up; screens reach other subsystems' screens only through here. A scene that is not
// registered yields nothing (logged), never a placeholder. A scene or segue is registered once:
// a second registration under the same name is refused (Log::misuse) and the first one stays.
namespace Storyboard {

enum class SegueKind { Push, Modal };

using Factory = std::function<ViewController *()>;

// False when the scene was registered already.
bool registerScene(const QString &storyboard, const QString &scene, Factory factory);
bool hasScene(const QString &storyboard, const QString &scene);
// A new screen for the scene, carrying its storyboard identity; nullptr when unknown.
ViewController *instantiate(const QString &storyboard, const QString &scene);

// A segue leaves from every screen of the source class (its C++ class name). False when the class
// has a segue of that identifier already.
bool registerSegue(const QString &sourceClass, const QString &identifier, const QString &storyboard,
                   const QString &scene, SegueKind kind);
bool hasSegue(const QString &sourceClass, const QString &identifier);
struct SegueTarget
{
    QString storyboard;
    QString scene;
    SegueKind kind = SegueKind::Push;
};
// False when the source class has no such segue.
bool segueTarget(const QString &sourceClass, const QString &identifier, SegueTarget *target);

// Tests start from an empty registry, and put stand-ins in place of registered scenes.
void clearForTesting();
void replaceSceneForTesting(const QString &storyboard, const QString &scene, Factory factory);

} // namespace Storyboard
