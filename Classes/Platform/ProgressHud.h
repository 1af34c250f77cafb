#pragma once

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QTimer;
class QVariantAnimation;

// The progress overlay a screen puts over its view while a request runs, and the short message
// it shows afterwards. It covers the whole view it is added to, so the view takes no touches
// while the overlay shows; the visible part is a dark rounded panel in the middle with a spinner,
// a progress indicator or only text.
//
// Usage:
//   m_waitHud = new ProgressHud(view());          // made once, reused for every message
//   m_waitHud->setLabelText(QStringLiteral("正在查询"));
//   m_waitHud->show(true);
//   ...
//   m_waitHud->setLabelText(statusInfo);
//   m_waitHud->hide(true, 0.5);                   // the text stays readable for the delay
//
// The overlay's widget is named "ProgressHud" and exposes its text as the "labelText" property.
class ProgressHud : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
    Q_PROPERTY(QString detailsLabelText READ detailsLabelText WRITE setDetailsLabelText)
    Q_PROPERTY(Mode mode READ mode WRITE setMode)
    Q_PROPERTY(double progress READ progress WRITE setProgress)
    Q_PROPERTY(bool showing READ isShowing)

public:
    enum class Mode {
        Indeterminate, // a turning spinner (the default)
        Determinate, // a filling circle, driven by setProgress
        AnnularDeterminate, // a ring drawn round as progress grows
        DeterminateHorizontalBar, // a bar
        Text, // the texts alone
    };
    Q_ENUM(Mode)

    // Added over view (it follows the view's size), hidden until show().
    explicit ProgressHud(QWidget *view);
    ~ProgressHud() override;

    // A new overlay over view, shown at once. It removes itself when hidden (see
    // removeFromSuperViewOnHide): hold it in a QPointer if you keep it.
    static ProgressHud *showHUDAddedTo(QWidget *view, bool animated);
    // Hides the newest overlay over view and removes it once hidden, whoever made it (as the
    // tablet's overlay does): a screen that keeps its own overlay holds it in a QPointer.
    // False when view has none.
    static bool hideHUDForView(QWidget *view, bool animated);
    // The newest overlay over view, or nullptr.
    static ProgressHud *HUDForView(QWidget *view);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // The main text (bold) and a smaller text below it; both may change while shown, the panel
    // follows, and long texts wrap. Very long texts are cut (ShownText::shortened).
    QString labelText() const { return m_labelText; }
    void setLabelText(const QString &text);
    QString detailsLabelText() const { return m_detailsText; }
    void setDetailsLabelText(const QString &text);

    // 0..1, for the determinate modes.
    double progress() const { return m_progress; }
    void setProgress(double progress);

    // Moves the panel away from the centre of the view.
    int xOffset() const { return m_xOffset; }
    void setXOffset(int offset);
    int yOffset() const { return m_yOffset; }
    void setYOffset(int offset);

    // When set, a hidden overlay leaves its view and is deleted (later, from the event loop).
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    // Shows the overlay above the view's other children; cancels a pending delayed hide.
    void show(bool animated);
    // Hides now; an animated hide fades out over 0.15 s, so wait for it with QTRY_* in tests.
    void hide(bool animated);
    // Hides after delaySeconds; the overlay stays fully visible until then. A later show() or
    // hide() replaces the pending one.
    void hide(bool animated, double delaySeconds);

    // While set, a tap anywhere on the overlay hides it at once: a message the user has read need
    // not be waited for. show() clears it, so a spinner shown later is never tapped away.
    bool hidesOnTap() const { return m_hidesOnTap; }
    void setHidesOnTap(bool hides) { m_hidesOnTap = hides; }

    // True from show() until a hide takes effect (a fading overlay no longer counts).
    bool isShowing() const { return m_showing; }
    bool isHidePending() const;
    // How far the overlay has faded in: 0 hidden, 1 fully shown.
    double opacity() const { return m_opacity; }

    // Where the panel is drawn, in the overlay's coordinates.
    QRect panelGeometry() const;

Q_SIGNALS:
    // A hide has finished (after its delay and fade); the overlay is no longer visible.
    void wasHidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Layout
    {
        QRect panel;
        QRect indicator;
        QRect label;
        QRect details;
    };
    // What the layout depends on; the spinner repaints many times a second, so the layout (whose
    // text wrapping measures the text several times) is kept until one of these changes.
    struct LayoutKey
    {
        QSize size;
        Mode mode;
        QString label;
        QString details;
        int xOffset;
        int yOffset;
        QFont font;
        bool operator==(const LayoutKey &) const = default;
    };
    Layout computeLayout() const;
    Layout measureLayout() const;
    QSize indicatorSize() const;
    void paintIndicator(QPainter &painter, const QRect &area) const;
    void updateSpinner();
    void finishHide();
    void tapped();
    void animateOpacity(double to, int durationMs);

    Mode m_mode = Mode::Indeterminate;
    QString m_labelText;
    QString m_detailsText;
    double m_progress = 0.0;
    int m_xOffset = 0;
    int m_yOffset = 0;
    bool m_removeOnHide = false;
    bool m_hidesOnTap = false;
    bool m_showing = false;
    double m_opacity = 0.0;
    int m_spinnerStep = 0;
    QTimer *m_spinnerTimer;
    QTimer *m_hideTimer;
    bool m_hideTimerAnimated = false;
    QVariantAnimation *m_fade;
    QPointer<QWidget> m_view;
    mutable std::optional<std::pair<LayoutKey, Layout>> m_layoutCache;
};
