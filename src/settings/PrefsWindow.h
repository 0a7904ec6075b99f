#pragma once
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The preferences dialog: owns the start-mode choice and the three option boxes until the
// owner reads them after the dialog hides. One instance, hidden between uses.
class PrefsWindow : public QDialog {
    Q_OBJECT
public:
    // The settings the dialog shows each time it is activated. The defaults are those the
    // program starts with, used while the owner has not installed `currentSettings`.
    struct Current {
        bool customOpen = true;
        bool resolveAliases = false;
        bool appPkgSearch = false;
        bool skipErase = false;
        bool operator==(const Current&) const = default;
    };

    // The one instance, created on first use but not shown.
    static PrefsWindow* instance();
    // Test seam: while set, showModal() fills the controls, hands the dialog to the responder
    // (which sets controls and clicks OK or Cancel) and returns without a modal loop.
    static void setModalResponder(std::function<void(PrefsWindow&)> responder);

    explicit PrefsWindow(QWidget* parent = nullptr);

    // Runs the dialog modally until OK or Cancel hides it; returns NeedSave.
    bool showModal();

    void Event_Activate();
    void OkButton_Action();
    void CancelButton_Action();

    // Set by the owner: where Event_Activate reads the settings, and where OK stores the
    // chosen start mode (true = start in the previous state).
    std::function<Current()> currentSettings;
    std::function<void(bool)> setCustomOpen;

    bool NeedSave = false; // true when closed with OK, false when closed with Cancel

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* customOpenRadio[2] = {}; // 0: always the defaults, 1: the previous state
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* AliasSolution = nullptr;
    QCheckBox* PkgSearch = nullptr;
    QCheckBox* SkipEraseBackCheck = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OkButton = nullptr;

public slots:
    // Escape and any other way of closing the window count as Cancel.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
