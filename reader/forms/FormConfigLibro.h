#pragma once
// The configuration form: the settings an installation most often changes. It edits the
// settings in memory; they reach the configuration file when the reader ends.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
struct TDatabaseParams;

class TFormConfigLibro : public QDialog {
    Q_OBJECT

public:
    // Without an owner the form is the program's only window, centred on the primary screen.
    explicit TFormConfigLibro(QWidget* owner = nullptr);

    QTabWidget* PageControl;
    QWidget* TabOptions;
    QWidget* TabDatabase;

    QLabel* LabelBookPath;
    QLineEdit* EditDataFolder;
    QToolButton* SpeedButton1;
    QLineEdit* EditImprDescrip1;
    QLineEdit* EditImprDescrip2;
    QLineEdit* EditMailTo;
    QCheckBox* CheckPlayClick;
    QCheckBox* CheckExamSavePDF;
    QLabel* LabelExamSaveFolder;
    QLineEdit* EditExamSaveFolder;
    QToolButton* BtnExamSaveFolder;

    // The controls of one database connection; their object names carry the prefix "DataBase"
    // or "Usuarios": EditDataBaseSrvrName, BtnUsuariosFileName, ComboDataBaseConnType...
    struct TDatabaseControls {
        QGroupBox* Group;
        QLineEdit* EditSrvrName;
        QToolButton* BtnSrvrName;
        QLineEdit* EditFileName;
        QToolButton* BtnFileName;
        QComboBox* ComboConnType;
        QLineEdit* EditUserName;
        QLineEdit* EditPassword;
    };
    TDatabaseControls DataBase;  // group "GroupInterbase"
    TDatabaseControls Usuarios;  // group "GroupBox1"

    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QFileDialog* OpenDialog;

    void FormCreate();
    void FormShow();
    void BtnOkClick();
    void BtnCancelClick();
    void BtnDataBaseSrvrNameClick();
    void BtnUsuariosSrvrNameClick();
    void BtnDataBaseFileNameClick();
    void BtnUsuariosFileNameClick();
    void SpeedButton1Click();
    void CheckExamSavePDFClick();
    void BtnExamSaveFolderClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateOptionsPage();
    QWidget* CreateDatabasePage();
    TDatabaseControls CreateDatabaseGroup(const QString& groupName, const QString& title, const QString& prefix,
                                          const QString& fileCaption);
    void ChooseServer(QLineEdit* edit);
    void ChooseDatabase(QLineEdit* edit);
    static void ShowDatabase(const TDatabaseParams& params, const TDatabaseControls& controls);
    static void StoreDatabase(TDatabaseParams& params, const TDatabaseControls& controls);
};
