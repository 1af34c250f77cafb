#pragma once

#include <QObject>
#include <QPointer>

class KeyboardLift;
class QLineEdit;
class QWidget;

// The collection form's keyboard rules for its text controls: the form lifts the control being
// typed in above the keyboard, the limited fields take no more than their limit (the house number
// is cut when its editing ends), a line break in the remark closes the keyboard, and in the base
// section the return key moves on along the section's chain ("Next") or closes the keyboard at
// its end ("Done"), as CollectInput names them.
class CollectKeyboard : public QObject
{
    Q_OBJECT

public:
    explicit CollectKeyboard(QWidget *form);

    KeyboardLift *lift() const { return m_lift; }
    // A control of a section; chained: one of the base section's, which follows its chain.
    void watch(QWidget *control, QWidget *chainSection = nullptr);

private:
    void returned(QLineEdit *field, QWidget *chainSection);

    KeyboardLift *m_lift;
};
