#pragma once

#include <QVariant>

class QObject;

// Values a screen hands to the scene it opens (in prepareForSegue, or before pushing a scene made
// by identifier) go to the properties that scene declares (Q_PROPERTY with a WRITE, usually its
// typed setter). A name the scene does not declare, or a value it cannot take, is refused loudly
// (Log::misuse) instead of becoming a dynamic property that nobody reads; so is a missing scene.
//
//     // the merchant detail, opening the temporary work order of another subsystem
//     HandOver::set(segue.destinationViewController(), "merchantNo", m_merchantCode);
//
// A scene handed values this way declares them:
//
//     Q_PROPERTY(QString merchantNo READ merchantNo WRITE setMerchantNo)
namespace HandOver {

// True when the scene took the value.
bool set(QObject *scene, const char *name, const QVariant &value);

} // namespace HandOver
