#pragma once

#include "MapAnnotation.h"

#include <QString>
#include <QVariantMap>

// A work order's pin on the map: its place, the merchant's name shown on the pin, and the list
// row handed on when the user confirms the pin.
class CustomPointAnnotaion : public PointAnnotation
{
public:
    using PointAnnotation::PointAnnotation;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QVariantMap taskInfoDic() const { return m_taskInfoDic; }
    void setTaskInfoDic(const QVariantMap &taskInfoDic) { m_taskInfoDic = taskInfoDic; }

private:
    QString m_name;
    QVariantMap m_taskInfoDic;
};
