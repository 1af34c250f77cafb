#pragma once

#include <QLineEdit>

// The app's single-line text field: a thin light-grey border and text kept 5 points in from the
// left and right edges, both while shown and while edited. Otherwise a plain QLineEdit: owners set
// text, placeholder, colours, echo mode and read text() as usual.
class DIYTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit DIYTextField(QWidget *parent = nullptr);
    explicit DIYTextField(const QRect &frame, QWidget *parent = nullptr);

    // Where the text is shown and edited: the bounds less the 5-point inset on either side.
    QRect textRect() const;

    // Screens with several fields tell them apart by a number they set themselves.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    static constexpr int TextInset = 5;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag = 0;
};
