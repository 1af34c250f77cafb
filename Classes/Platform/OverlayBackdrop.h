#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// The dimmed layer behind a window-wide overlay (alert, action sheet). It covers its host, follows
// the host's size, and takes every touch so that nothing beneath reacts while the overlay is up.
class OverlayBackdrop : public QWidget
{
public:
    // relayout runs after the host has changed size; tapped (optional) after a tap on the layer.
    OverlayBackdrop(QWidget *host, const QColor &dim, std::function<void()> relayout,
                    std::function<void()> tapped = {});

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_dim;
    std::function<void()> m_relayout;
    std::function<void()> m_tapped;
    bool m_pressed = false;
};
