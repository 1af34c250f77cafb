#pragma once

#include <QColor>
#include <QWidget>

// One circle of the gesture grid. It only draws itself: white while the finger has not entered
// it, blue or red with a dot once it has, after the colour of the last answer.
class GesturePasswordButton : public QWidget
{
    Q_OBJECT

public:
    // The colours of an accepted and a refused drawing, shared with the lines.
    static inline const QColor AcceptedBlue {2, 174, 240};
    static inline const QColor RefusedRed {208, 36, 36};

    explicit GesturePasswordButton(const QRect &frame, QWidget *parent = nullptr);

    // Entered by the finger in the current drawing.
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    // The last drawing was accepted.
    bool success() const { return m_success; }
    void setSuccess(bool success);

    // The circle's index in the grid, 0 to 8.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_success = true;
    int m_tag = 0;
};
