/*
 * Declares the screen showing the application's name and version; both labels are created in
 * viewDidLoad, so the getters return null before it runs.
 */
#pragma once

#include "ViewController.h"

class QLabel;

// The application's name and version.
class EditionViewController : public ViewController
{
    Q_OBJECT

public:
    explicit EditionViewController(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }

protected:
    void viewDidLoad() override;

private:
    QLabel *m_nameLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
};
