#pragma once

#include "AlertView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;
class ViewController;

// What a form holds that the user typed or took and has not yet saved or sent: leaving it asks
// first, in one question on every form ("尚未保存", "继续编辑" keeps everything as it is, "放弃"
// leaves). A form that holds nothing of the kind, or whose work the back end has accepted and
// locked, leaves at once. The form only says what it holds; the question is asked here.
//
//     m_unsaved = UnsavedWork::guard(this, [this] { return holds(); }, [this] { leave(); });
//
// guard puts the back item ("rebackBtn", BarButton::back) in place of the bar's back button.
class UnsavedWork : public QObject
{
    Q_OBJECT

public:
    enum class Holds {
        Nothing, // nothing typed, or all of it saved, sent or accepted
        Typed, // typed or chosen values
        TypedAndPhotos, // photographs (or a signature) taken as well, or only those
    };

    static inline const QString Title = QStringLiteral("尚未保存");
    static inline const QString KeepEditing = QStringLiteral("继续编辑");
    static inline const QString Discard = QStringLiteral("放弃");
    // What leaving would drop.
    static QString message(Holds holds);

    using Asked = std::function<Holds()>;
    using Leave = std::function<void()>;

    // The back item on screen: a tap asks holds() and leaves (leave) at once or after "放弃".
    static UnsavedWork *guard(ViewController *screen, Asked holds, Leave leave);

    QPushButton *backButton() const { return m_back; }
    // What the back item does: leaves at once when the form holds nothing, else asks. While the
    // question is open another tap asks nothing more.
    void tryLeave();
    // The question while it is open.
    AlertView *question() const { return m_question; }

private:
    UnsavedWork(ViewController *screen, Asked holds, Leave leave);

    Asked m_holds;
    Leave m_leave;
    QPushButton *m_back = nullptr;
    QPointer<AlertView> m_question;
};
