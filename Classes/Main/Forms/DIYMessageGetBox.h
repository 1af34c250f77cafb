#pragma once

#include <QRectF>
#include <QWidget>

class DIYSelectField;
class KeyboardLift;
class QLineEdit;
class QPushButton;

// Told when the search box's "查询" button is pressed. Called unconditionally.
class DIYMessageGetBoxDelegate
{
public:
    virtual ~DIYMessageGetBoxDelegate() = default;
    virtual void ClickBtnEvent() = 0;
};

// The pop-up box in which a search screen collects its criteria: a grey panel over a dimmed
// screen with n rows of fields (placed by the box, owned and read by the screen) and a blue "查询"
// button ("queryButton") at the bottom. Rows are 40 points high with 20-point gaps, or 30 and 15
// when the box is less than 568 points high.
//
// The box keeps the text field being edited above the keyboard: the platform calls
// keyboardDidShow() with the keyboard's height when it has appeared, and where Qt reports an
// on-screen keyboard (QInputMethod::keyboardRectangle) the box follows it by itself. Without a
// keyboard report the panel simply stays centred.
class DIYMessageGetBox : public QWidget
{
    Q_OBJECT

public:
    // frame is, as a rule, the owner's main view's frame; fieldNumber the number of rows. The box
    // is visible (with a parent) and follows the keyboard until removeNotification().
    DIYMessageGetBox(const QRect &frame, int fieldNumber, QWidget *parent = nullptr);
    ~DIYMessageGetBox() override;

    // Places a text field in row `location` (1 to n) and handles its editing: Return ends it, and
    // the box lifts the panel while it is edited. Owners set no other handling of their own on it.
    void addTextFieldWithField(QLineEdit *field, int location);
    // Places a select field in row `location`; it keeps its own delegate (the owner).
    void addDIYSelectFieldWithField(DIYSelectField *field, int location);

    void BoxShow();
    void BoxHidden();

    // Stops following the keyboard. Owners call it once their screen has disappeared, so that a
    // keyboard of the screen above does not move a box nobody sees.
    void removeNotification();
    // Follows the keyboard again (as after creation); for an owner whose screen has come back.
    void addNotification();
    bool isObservingKeyboard() const;

    // Not owned; must outlive the box or be reset.
    DIYMessageGetBoxDelegate *delegate() const { return m_delegate; }
    void setDelegate(DIYMessageGetBoxDelegate *delegate) { m_delegate = delegate; }

    // False until "查询" has been pressed once; while false a touch outside the panel does nothing.
    bool clickBackHidden() const { return m_clickBackHidden; }
    void setClickBackHidden(bool clickBackHidden) { m_clickBackHidden = clickBackHidden; }

    qreal fieldHeight() const { return m_fieldHeight; }
    qreal fieldGap() const { return m_fieldGap; }
    int fieldNum() const { return m_fieldNum; }
    qreal keyBoardHeight() const;
    // Frame, in the panel, of the text field that last began editing; empty until one has.
    QRectF textFieldFrame() const;

    QWidget *panel() const { return m_panel; }
    // The panel's exact frame in the box, where it is or is moving to (the widget sits there
    // rounded to whole points).
    QRectF panelFrame() const;
    // The panel's frame when no field is lifted: centred on the box.
    QRectF centredPanelFrame() const;
    // The frame a field gets in row `location`, in the panel.
    QRectF rowFrame(int location) const;
    QPushButton *button() const { return m_button; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    static constexpr qreal CompactHeightLimit = 568;
    static constexpr int PanelInset = 50;
    static constexpr int ButtonHeight = 40;
    static constexpr int LiftDurationMs = 300; // KeyboardLift::DurationMs

public Q_SLOTS:
    // The button's action: remembers that the box may now be closed from the backdrop, then tells
    // the delegate. The box stays as it is; the owner hides it when the search has succeeded.
    void clickBtn();
    // The keyboard has appeared with this height (its end frame's): lifts the panel by how far the
    // field being edited reaches into it, cut to whole points, when that is 1 point or more.
    void keyboardDidShow(qreal keyboardHeight);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adoptField(QWidget *field);

    DIYMessageGetBoxDelegate *m_delegate = nullptr;
    bool m_clickBackHidden = false;
    qreal m_fieldHeight = 40;
    qreal m_fieldGap = 20;
    int m_fieldNum = 0;
    QWidget *m_panel = nullptr;
    KeyboardLift *m_keyboard = nullptr;
    QPushButton *m_button = nullptr;
    int m_tag = 0;
};
