/*
 * Holds two process-wide tables: scene factories keyed by storyboard and scene, and segue targets
 * keyed by source class and identifier. Registration refuses a key already present and keeps the
 * first entry. instantiate runs a factory and stamps the new screen with its storyboard identity,
 * and segueTarget lets a screen look up where a segue goes. The test helpers overwrite one scene
 * or empty both tables.
 */
#include "Storyboard.h"

#include "Log.h"
#include "ViewController.h"

#include <QHash>

namespace {

struct Registry
{
    QHash<QString, Storyboard::Factory> scenes;
    QHash<QString, Storyboard::SegueTarget> segues;
};

Registry &registry()
{
    // Built on the first call, whatever order the registering functions run in.
    static Registry r;
    return r;
}

QString sceneKey(const QString &storyboard, const QString &scene)
{
    // For example storyboard "Main" and scene "Login" give the key "Main/Login".
    return storyboard + QLatin1Char('/') + scene;
}

QString segueKey(const QString &sourceClass, const QString &identifier)
{
    // For example class "HomeScreen" and segue "showDetail" give "HomeScreen#showDetail".
    return sourceClass + QLatin1Char('#') + identifier;
}

} // namespace

namespace Storyboard {

bool registerScene(const QString &storyboard, const QString &scene, Factory factory)
{
    const QString key = sceneKey(storyboard, scene);
    if (registry().scenes.contains(key)) {
        Log::misuse(QStringLiteral("storyboard %1 has a scene %2 already: the second registration is refused")
                        .arg(storyboard, scene));
        return false;
    }
    registry().scenes.insert(key, std::move(factory));
    return true;
}

void replaceSceneForTesting(const QString &storyboard, const QString &scene, Factory factory)
{
    // Unlike registerScene this overwrites any existing factory and reports nothing.
    registry().scenes.insert(sceneKey(storyboard, scene), std::move(factory));
}

bool hasScene(const QString &storyboard, const QString &scene)
{
    return registry().scenes.contains(sceneKey(storyboard, scene));
}

ViewController *instantiate(const QString &storyboard, const QString &scene)
{
    const auto it = registry().scenes.constFind(sceneKey(storyboard, scene));
    if (it == registry().scenes.constEnd()) {
        qCWarning(lcApp).noquote() << "storyboard" << storyboard << "has no scene" << scene;
        return nullptr;
    }
    // A factory may return null; then no identity is set and null is returned without a warning.
    ViewController *controller = (*it)();
    if (controller)
        controller->setStoryboardIdentity(storyboard, scene);
    return controller;
}

bool registerSegue(const QString &sourceClass, const QString &identifier, const QString &storyboard,
                   const QString &scene, SegueKind kind)
{
    const QString key = segueKey(sourceClass, identifier);
    if (registry().segues.contains(key)) {
        Log::misuse(QStringLiteral("%1 has a segue %2 already: the second registration is refused")
                        .arg(sourceClass, identifier));
        return false;
    }
    registry().segues.insert(key, SegueTarget {storyboard, scene, kind});
    return true;
}

bool hasSegue(const QString &sourceClass, const QString &identifier)
{
    return registry().segues.contains(segueKey(sourceClass, identifier));
}

bool segueTarget(const QString &sourceClass, const QString &identifier, SegueTarget *target)
{
    const auto it = registry().segues.constFind(segueKey(sourceClass, identifier));
    if (it == registry().segues.constEnd())
        return false;
    // target may be null, to ask only whether the segue exists.
    if (target)
        *target = *it;
    return true;
}

void clearForTesting()
{
    // Both tables go, so scenes and segues must be registered again afterwards.
    registry().scenes.clear();
    registry().segues.clear();
}

} // namespace Storyboard
