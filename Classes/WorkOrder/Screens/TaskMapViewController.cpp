#include "TaskMapViewController.h"

#include "Config.h"
#include "CusAnnotationView.h"
#include "Log.h"
#include "MapServices.h"
#include "MyTaskDetailViewController.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "ScreenLook.h"
#include "Storyboard.h"
#include "TabletLayout.h"
#include "TaskMapPins.h"
#include "Theme.h"

namespace {

const QString DetailSegue = QStringLiteral("taskDetailSegue");

} // namespace

TaskMapViewController::TaskMapViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("TaskMapViewController"));
    setTitle(QStringLiteral("工单地图"));
}

TaskMapViewController::~TaskMapViewController()
{
    stopObserving();
}

void TaskMapViewController::viewDidLoad()
{
    ScreenLook::fill(this, Theme::ScreenBackground);
    // The map service wants its key before the first map; it comes from the configuration.
    MapServices::sharedServices().setApiKey(Config::instance().mapApiKey());
    buildMapView();
}

void TaskMapViewController::buildMapView()
{
    auto *map = new MapView(this);
    m_mapView = map;
    map->setDelegate(this);
    layoutMapView();
    map->setShowsUserLocation(true);
    map->setUserTrackingMode(UserTrackingMode::Follow);
    map->setZoomEnabled(true);
    map->show();
}

void TaskMapViewController::layoutMapView()
{
    if (!m_mapView)
        return;
    // Laid out as on the tablet: from y 65 of the whole screen to its bottom.
    const int top = TabletLayout::placedY(65);
    const int height = TabletLayout::layoutHeight(this->height()) - 65;
    m_mapView->setGeometry(0, top, width(), height);
    m_mapView->setScaleOrigin(QPointF(100, m_mapView->height() - 20));
}

void TaskMapViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutMapView();
}

void TaskMapViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Torn down when the screen went out of view: a screen shown again gets a map again rather
    // than an empty page.
    if (!m_mapView)
        buildMapView();
}

void TaskMapViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (!m_mapView)
        return;
    // A work order without a place (none sent, or 0° N 0° E) stays off the map, so the map
    // opens on the work orders that have one.
    QList<MapAnnotationPtr> pins;
    for (const auto &pin : TaskMapPins::pins(m_taskList))
        pins << pin;
    m_mapView->addAnnotations(pins);
    if (!pins.isEmpty() && !m_observing) {
        m_observing = true;
        NotificationCenter::defaultCenter().addObserver(this, CusAnnotationView::TaskPerform,
                                                        [this](const Notification &n) { taskPerform(n); });
    }
}

AnnotationView *TaskMapViewController::viewForAnnotation(MapView *mapView, const MapAnnotationPtr &annotation)
{
    // Work orders only; the user's own position keeps the map's mark.
    if (!std::dynamic_pointer_cast<PointAnnotation>(annotation))
        return nullptr;
    AnnotationView *view = mapView->dequeueReusableAnnotationView(ReuseIdentifier);
    if (!view)
        view = new CusAnnotationView(annotation, ReuseIdentifier);
    view->setCanShowCallout(false);
    // A dragged pin moves on the map only; its new place is kept nowhere.
    view->setDraggable(true);
    return view;
}

void TaskMapViewController::taskPerform(const Notification &notification)
{
    // The detail takes the map's place in one step, so that its back button returns to the list.
    NavigationController *navigation = navigationController();
    Storyboard::SegueTarget target;
    if (!navigation || !Storyboard::segueTarget(QString::fromLatin1(metaObject()->className()), DetailSegue, &target)) {
        qCWarning(lcApp).noquote() << "TaskMapViewController: no" << DetailSegue << "to follow";
        return;
    }
    ViewController *detail = Storyboard::instantiate(target.storyboard, target.scene);
    if (!detail)
        return;
    m_confirmedTask = notification.object.toMap();
    StoryboardSegue segue(DetailSegue, this, detail);
    prepareForSegue(segue, nullptr);
    QList<ViewController *> stack = navigation->viewControllers();
    stack.removeAll(this);
    stack << detail;
    navigation->setViewControllers(stack, true);
}

void TaskMapViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    if (segue.identifier() != DetailSegue)
        return;
    // The pin's own list row; the detail keeps its own copy.
    if (auto *detail = qobject_cast<MyTaskDetailViewController *>(segue.destinationViewController()))
        detail->setTaskInfoDic(m_confirmedTask);
}

void TaskMapViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (MapView *map = m_mapView) {
        map->setShowsUserLocation(false);
        map->removeAnnotations(map->annotations());
        map->hide();
        map->setDelegate(nullptr);
        // Later: the pin whose alert led here may still be on the stack.
        map->deleteLater();
        m_mapView = nullptr;
    }
    stopObserving();
}

void TaskMapViewController::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    NotificationCenter::defaultCenter().removeObserver(this, CusAnnotationView::TaskPerform);
}
