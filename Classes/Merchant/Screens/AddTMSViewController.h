#pragma once

#include "BarcodeReaderView.h"
#include "ProgressHud.h"
#include "RemoteCall.h"
#include "ViewController.h"

#include <QPointer>

class DIYTextField;
class KeyboardLift;
class QLabel;
class QPushButton;

// A new terminal-management request: the merchant number, the terminal number and the terminal's
// serial number, typed or (the serial number) read from the barcode on the terminal with the
// camera. Each must be 6 to 15 letters and digits: a refused one's caption turns red and the
// first is named ("终端号未填写"). A saved request says so and takes the user back to the list,
// which then shows it; leaving with numbers typed or scanned and not saved asks first.
class AddTMSViewController : public ViewController, public BarcodeReaderDelegate
{
    Q_OBJECT

public:
    explicit AddTMSViewController(QWidget *parent = nullptr);

    // What a saved request says before the screen goes back to the list.
    static QString savedText() { return QStringLiteral("TMS申请已提交"); }

    DIYTextField *merchantNoTextField() const { return m_merchantNoTextField; }
    DIYTextField *terminalNoTextField() const { return m_terminalNoTextField; }
    DIYTextField *SNNoTextField() const { return m_SNNoTextField; }
    QPushButton *submitButton() const { return m_submitBtn; }
    QPushButton *barcodeButton() const { return m_barcodeBtn; }
    KeyboardLift *keyboardLift() const { return m_keyboard; }
    ProgressHud *waitHud() const { return m_waitHud; }

    // BarcodeReaderDelegate: a read code replaces the serial number; a cancel keeps it.
    void imagePickerController(BarcodeReaderView *reader, const BarcodeResult &result) override;

public Q_SLOTS:
    void submitBtn();
    // Opens the barcode reader.
    void getCode();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutViews();

    QPointer<ProgressHud> m_waitHud;
    KeyboardLift *m_keyboard = nullptr;
    QLabel *m_merchantNoLabel = nullptr;
    QLabel *m_terminalNoLabel = nullptr;
    QLabel *m_SNNoLabel = nullptr;
    DIYTextField *m_merchantNoTextField = nullptr;
    DIYTextField *m_terminalNoTextField = nullptr;
    DIYTextField *m_SNNoTextField = nullptr;
    QPushButton *m_barcodeBtn = nullptr;
    QPushButton *m_submitBtn = nullptr;
    // A request is out: another tap on "提交" sends nothing.
    OneAtATime m_submit;
    // The back end has the request: nothing more is sent from this screen.
    bool m_saved = false;
};
