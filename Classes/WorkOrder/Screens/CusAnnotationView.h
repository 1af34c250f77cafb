#pragma once

#include "AnnotationView.h"

#include <QLabel>
#include <QPainterPath>
#include <QPointer>

class AlertView;
class QPainter;

// A work order's pin: a dark speech bubble, 150 × 60, carrying the merchant's name, with a
// pointer at the middle of its lower edge. Selecting it asks "是否执行工单"; "确定" posts
// "taskPerform" with the pin's list row.
class CusAnnotationView : public AnnotationView
{
    Q_OBJECT

public:
    // Posted on the default notification centre, its object the confirmed work order's row.
    static inline const QString TaskPerform = QStringLiteral("taskPerform");

    CusAnnotationView(const MapAnnotationPtr &annotation, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel *nameLabel);

    // A reused pin takes the name of its new work order.
    void setAnnotation(const MapAnnotationPtr &annotation) override;

    void setSelected(bool selected) { setSelected(selected, false); }
    void setSelected(bool selected, bool animated) override;

    // The answer to "是否执行工单": 1 ("确定") hands the work order on, 0 ("取消") leaves the pin
    // selected.
    void alertView(AlertView *alertView, int buttonIndex);

    // The bubble: filled, never stroked.
    void drawInContext(QPainter *context);
    QPainterPath getDrawPath(QPainter *context) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QLabel> m_nameLabel;
};
