#pragma once

#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "TaskPage.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class CheckBoxButton;
class QLabel;
class QScrollArea;

// The form the back end defines for a work-order type: one labelled control per element of its
// element list, with the server's defaults, and one answer per element at submission.
//
// An element list entry is {"type", "element"}: "type" is "textfield", "select", "radiobox",
// "checkbox" or "textarea" (any other shows its label only); "element" holds "id", "lable" (the
// label), "defaultv" and, for the choices, "item": [{"key", "value"}], values shown, keys sent.
//
// Order of use (the perform screen): make it with its page frame; once the element list has
// arrived setSubViewInfoList, setTaskId, setTaskNo, then buildView. At submission read
// submitInfoList(). Server texts are shown as plain text.
//
// Element i's control has the tag 52001 + i (every element uses up a tag); a select field's
// choice list, made in the page's parent on first use, has the field's tag × 100.
class DefineView : public TaskPage, public DIYSelectFieldDelegate, public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    explicit DefineView(const QRect &frame, QWidget *parent = nullptr);
    ~DefineView() override;

    QVariantList subViewInfoList() const { return m_subViewInfoList; }
    void setSubViewInfoList(const QVariantList &list) { m_subViewInfoList = list; }
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId) { m_taskId = taskId; }
    QString taskNo() const { return m_taskNo; }
    void setTaskNo(const QString &taskNo) { m_taskNo = taskNo; }

    // Builds the form from the element list (again, replacing the one there was).
    void buildView();

    // One answer per element, in list order, as the controls stand now: "customId" (the
    // element's "id"), "keyName" (its "lable"), "taskId", "taskNo" and "keyValue": the text of a
    // text field or area, the key of the chosen item of a select or radiobox (empty when it has no
    // items), the keys of the ticked boxes in item order joined by "," (empty when none is ticked);
    // no "keyValue" for another type. A value that is missing leaves its key out. Every call gives
    // the answers of that moment, once each.
    QVariantList submitInfoList();

    // The surface that holds every label and control; its direct children include every text
    // field and text view of the form. A touch on it ends editing.
    QWidget *mainView() const { return m_mainView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    // The control with that tag (a label-only element has none), or null.
    QWidget *viewWithTag(int tag) const;

    // Opens the field's choice list (in the page's parent, over the whole of it).
    void selectedDIYSelectField(DIYSelectField *field) override;
    // Writes the chosen item's value into the field the list belongs to.
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    // A list was closed without a choice: every select field shows its closed arrow again.
    void OnlyReturn() override;

    static constexpr int FirstTag = 52001;

public Q_SLOTS:
    // Ticks the box, or unticks it when it was ticked.
    void checkboxSelected(CheckBoxButton *button);
    // Ends editing: the keyboard goes.
    void backgroundTap();

protected:
    void layoutPage() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Element
    {
        QString type;
        int tag = 0;
        QVariantMap element;
        QLabel *label = nullptr;
        QWidget *control = nullptr;
        QList<CheckBoxButton *> boxes;
        QList<QLabel *> boxLabels;
    };

    void clear();
    // How far the next element lies below the end of this one's label; the surface's height.
    static int controlStep(const Element &e);
    int contentHeight() const;
    QVariant answerValue(const Element &element) const;

    QVariantList m_subViewInfoList;
    QString m_taskId;
    QString m_taskNo;
    QVariantList m_submitInfoList;
    QScrollArea *m_scrollView = nullptr;
    QPointer<QWidget> m_mainView;
    QList<Element> m_elements;
    // By tag: the items' keys and values of a select, the keys of a radiobox, the keys and values
    // of a checkbox element.
    QHash<int, QPair<QVariantList, QStringList>> m_selectTable;
    QHash<int, QVariantList> m_radioTable;
    QHash<int, QPair<QVariantList, QStringList>> m_checkTable;
    QList<QPointer<::DIYSelectView>> m_lists;
};
