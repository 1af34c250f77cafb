/*
 * Writes a value into a declared, writable Qt property of a scene through its meta-object. It
 * refuses, and reports through Log::misuse, when the scene is null, when it declares no such
 * writable property, or when the write fails.
 */
#include "HandOver.h"

#include "Log.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

namespace HandOver {

bool set(QObject *scene, const char *name, const QVariant &value)
{
    const QString what = QString::fromLatin1(name);
    if (!scene) {
        Log::misuse(QStringLiteral("hand-over of \"%1\" to no scene").arg(what));
        return false;
    }
    const QMetaObject *meta = scene->metaObject();
    const QString sceneName = QString::fromLatin1(meta->className());
    const int index = meta->indexOfProperty(name);
    if (index < 0 || !meta->property(index).isWritable()) {
        Log::misuse(
            QStringLiteral("%1 declares no writable property \"%2\": the hand-over is refused").arg(sceneName, what));
        return false;
    }
    // The write fails when the value cannot be converted to the property's type. The refusal then
    // names the type that was given, or "nothing" for an invalid QVariant.
    if (!meta->property(index).write(scene, value)) {
        Log::misuse(QStringLiteral("%1 cannot take %2 as \"%3\": the hand-over is refused")
                        .arg(sceneName, QString::fromLatin1(value.typeName() ? value.typeName() : "nothing"), what));
        return false;
    }
    return true;
}

} // namespace HandOver
