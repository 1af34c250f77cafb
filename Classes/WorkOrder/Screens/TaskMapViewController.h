#pragma once

#include "MapView.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

struct Notification;

// The map of my work orders still to do: each one a dark speech bubble with the merchant's name
// at its branch's place (one without a place stays off the map, TaskMapPins), and the user's own
// position. Touching a pin asks whether to execute the work order; "确定" opens its detail in the
// map's place.
class TaskMapViewController : public ViewController, public MapViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantList taskList READ taskList WRITE setTaskList)

public:
    // The reuse identifier of the work-order pins.
    static inline const QString ReuseIdentifier = QStringLiteral("customReuseIndetifier");

    explicit TaskMapViewController(QWidget *parent = nullptr);
    ~TaskMapViewController() override;

    // The list rows to show; set by the opener before the screen loads.
    QVariantList taskList() const { return m_taskList; }
    void setTaskList(const QVariantList &taskList) { m_taskList = taskList; }

    MapView *mapView() const { return m_mapView; }

    // The map's request for a pin's view.
    AnnotationView *viewForAnnotation(MapView *mapView, const MapAnnotationPtr &annotation) override;

    // A pin confirmed: the map makes way for the work order's detail.
    void taskPerform(const Notification &notification);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMapView();
    void layoutMapView();
    void stopObserving();

    QVariantList m_taskList;
    // The work order of the pin confirmed last, for the detail.
    QVariantMap m_confirmedTask;
    QPointer<MapView> m_mapView;
    bool m_observing = false;
};
