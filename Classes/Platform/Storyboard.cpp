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
    static Registry r;
    return r;
}

QString sceneKey(const QString &storyboard, const QString &scene)
{
    return storyboard + QLatin1Char('/') + scene;
}

} // namespace

namespace Storyboard {

void registerScene(const QString &storyboard, const QString &scene, Factory factory)
{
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
    ViewController *controller = (*it)();
    if (controller)
        controller->setStoryboardIdentity(storyboard, scene);
    return controller;
}

void registerSegue(const QString &sourceClass, const QString &identifier, const QString &storyboard,
                   const QString &scene, SegueKind kind)
{
    registry().segues.insert(sourceClass + QLatin1Char('#') + identifier, SegueTarget{storyboard, scene, kind});
}

bool segueTarget(const QString &sourceClass, const QString &identifier, SegueTarget *target)
{
    const auto it = registry().segues.constFind(sourceClass + QLatin1Char('#') + identifier);
    if (it == registry().segues.constEnd())
        return false;
    if (target)
        *target = *it;
    return true;
}

void clearForTesting()
{
    registry().scenes.clear();
    registry().segues.clear();
}

} // namespace Storyboard
