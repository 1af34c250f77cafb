#pragma once

#include <QAbstractButton>

// A check box of the forms: a button that shows "checkbox_selected.png" while it is ticked and
// "checkbox_unselected.png" while it is not, 25 points square at its left edge, and its title
// beside it. The button does not tick itself: its owner decides on a tap (several boxes of a form
// may act as one choice). The title is kept as the button's text also where it is not shown.
class CheckBoxButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CheckBoxButton(const QString &title = QString(), QWidget *parent = nullptr);

    bool isTicked() const { return m_ticked; }
    void setTicked(bool ticked);

    // The image the box shows now.
    QString imageName() const;

    // Whether the title is drawn beside the box (a form may show it in a label of its own).
    void setShowsTitle(bool shows);

    QSize sizeHint() const override;

    static constexpr int BoxSize = 25;
    static constexpr int TitleGap = 10;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ticked = false;
    bool m_showsTitle = true;
};
