#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QString>

#include <memory>

// Something shown at a place on a MapView. The map and whoever added it share it.
class MapAnnotation
{
public:
    virtual ~MapAnnotation() = default;
    virtual QGeoCoordinate coordinate() const = 0;
    // Dragging a pin moves its annotation; annotations that cannot move ignore it.
    virtual void setCoordinate(const QGeoCoordinate &) { }
    virtual QString title() const { return {}; }
    virtual QString subtitle() const { return {}; }
};

using MapAnnotationPtr = std::shared_ptr<MapAnnotation>;

// A point annotation: a coordinate with a title and a subtitle.
class PointAnnotation : public MapAnnotation
{
public:
    PointAnnotation() = default;
    explicit PointAnnotation(const QGeoCoordinate &coordinate) : m_coordinate(coordinate) { }

    QGeoCoordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const QGeoCoordinate &coordinate) override { m_coordinate = coordinate; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString subtitle() const override { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }

private:
    QGeoCoordinate m_coordinate;
    QString m_title;
    QString m_subtitle;
};

// The user's own position, while the map shows it. The map owns it; it is one of the map's
// annotations, and the map draws its own mark for it when the delegate gives it no view.
class UserLocation : public MapAnnotation
{
public:
    QGeoCoordinate coordinate() const override { return m_location.coordinate(); }
    QString title() const override { return QStringLiteral("我的位置"); }
    QGeoPositionInfo location() const { return m_location; }
    bool isKnown() const { return m_location.isValid(); }

private:
    friend class MapView;
    QGeoPositionInfo m_location;
};
