/*
 * Builds the configuration dialog in code: an options tab, a database tab with two connection
 * groups made by one helper, OK and Cancel buttons, and one file dialog shared by both database
 * pickers. On each non-spontaneous show, FormShow copies DataSettings and ReaderSettings into the
 * controls. BtnOkClick copies them back and accepts, while Cancel rejects and leaves the settings
 * as they were. ShowDatabase and StoreDatabase mirror each other for one connection group, so a
 * field added to TDatabaseControls needs handling in both. The browse buttons open server, folder
 * or file pickers and write the choice into the edit beside them only when the picker succeeds.
 */
#include "reader/forms/FormConfigLibro.h"

#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "platform/shell/Shell.h"
#include "reader/forms/NamedWidget.h"
#include "reader/settings/FolderMacros.h"
#include "reader/settings/ReaderConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tooltip used by the data folder, exam folder and database file buttons; the server buttons
// get an empty one.
const QString FindDatabaseHint = QStringLiteral("Buscar la base de datos");

// Makes a "..." tool button with the given object name and tooltip. It has no parent until the row
// holding it is placed in a widget's layout.
QToolButton* BrowseButton(const QString& name, const QString& hint)
{
    auto* button = Named(new QToolButton, name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

// An edit with its browse button on one row.
QHBoxLayout* EditRow(QLineEdit* edit, QToolButton* button)
{
    // The row has no parent; whichever layout it is added to owns it.
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

}  // namespace

// The pages must be built before the connects below, because those connects read SpeedButton1,
// BtnExamSaveFolder and the group buttons that CreateOptionsPage and CreateDatabasePage assign.
TFormConfigLibro::TFormConfigLibro(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormConfigLibro"));
    setWindowTitle(QStringLiteral("Configuración"));

    PageControl = Named(new QTabWidget, QStringLiteral("PageControl"));
    TabOptions = CreateOptionsPage();
    TabDatabase = CreateDatabasePage();
    PageControl->addTab(TabOptions, QStringLiteral("Parámetros"));
    PageControl->addTab(TabDatabase, QStringLiteral("Base de datos"));

    BtnOk = Named(new QPushButton(QStringLiteral("Aceptar")), QStringLiteral("BtnOk"));
    BtnCancel = Named(new QPushButton(QStringLiteral("Cancelar")), QStringLiteral("BtnCancel"));
    // As the default button, Aceptar also fires on Enter in a line edit, so Enter stores every
    // field at once.
    BtnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // One file dialog serves both database pickers. ChooseDatabase sets its directory and
    // selection before each use, so nothing carries over from the other group's pick.
    OpenDialog = Named(new QFileDialog(this, QStringLiteral("Base de datos")), QStringLiteral("OpenDialog"));
    OpenDialog->setNameFilters({QStringLiteral("Bases de datos (*.gdb *.fdb)"), QStringLiteral("InterBase (*.gdb)"),
                                QStringLiteral("FireBird (*.fdb)"), QStringLiteral("Todos (*)")});
    // Only an existing file can be chosen, so a new database name cannot be typed here.
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog);

    connect(BtnOk, &QPushButton::clicked, this, &TFormConfigLibro::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormConfigLibro::BtnCancelClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormConfigLibro::SpeedButton1Click);
    connect(BtnExamSaveFolder, &QToolButton::clicked, this, &TFormConfigLibro::BtnExamSaveFolderClick);
    connect(CheckExamSavePDF, &QCheckBox::clicked, this, &TFormConfigLibro::CheckExamSavePDFClick);
    connect(DataBase.BtnSrvrName, &QToolButton::clicked, this, &TFormConfigLibro::BtnDataBaseSrvrNameClick);
    connect(Usuarios.BtnSrvrName, &QToolButton::clicked, this, &TFormConfigLibro::BtnUsuariosSrvrNameClick);
    connect(DataBase.BtnFileName, &QToolButton::clicked, this, &TFormConfigLibro::BtnDataBaseFileNameClick);
    connect(Usuarios.BtnFileName, &QToolButton::clicked, this, &TFormConfigLibro::BtnUsuariosFileNameClick);

    // A dialog border: the form keeps its size.
    setFixedSize(sizeHint().expandedTo(QSize(521, 388)));
    // Runs after setFixedSize because the centring in FormCreate uses the final width and height.
    FormCreate();
}

// Creates each option widget into its member and stacks them top to bottom. The two caption labels
// have no member and are reachable only by object name.
QWidget* TFormConfigLibro::CreateOptionsPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabOptions"));
    LabelBookPath = Named(new QLabel(QStringLiteral("Carpeta donde se encuentran los archivos de vídeo")),
                          QStringLiteral("LabelBookPath"));
    EditDataFolder = Named(new QLineEdit, QStringLiteral("EditDataFolder"));
    // Browses for the video data folder; see SpeedButton1Click.
    SpeedButton1 = BrowseButton(QStringLiteral("SpeedButton1"), FindDatabaseHint);
    EditImprDescrip1 = Named(new QLineEdit, QStringLiteral("EditImprDescrip1"));
    EditImprDescrip2 = Named(new QLineEdit, QStringLiteral("EditImprDescrip2"));
    EditMailTo = Named(new QLineEdit, QStringLiteral("EditMailTo"));
    CheckPlayClick =
        Named(new QCheckBox(QStringLiteral("Reproducir sonido al pulsar botones")), QStringLiteral("CheckPlayClick"));
    // The setting acts on the correction of an exercise page only; the book's exams keep nothing.
    CheckExamSavePDF =
        Named(new QCheckBox(QStringLiteral("Guardar en archivo PDF la corrección de las páginas de ejercicios")),
              QStringLiteral("CheckExamSavePDF"));
    // The exam folder's label, edit and button are shown or hidden together by
    // CheckExamSavePDFClick.
    LabelExamSaveFolder =
        Named(new QLabel(QStringLiteral("Carpeta para los exámenes")), QStringLiteral("LabelExamSaveFolder"));
    EditExamSaveFolder = Named(new QLineEdit, QStringLiteral("EditExamSaveFolder"));
    BtnExamSaveFolder = BrowseButton(QStringLiteral("BtnExamSaveFolder"), FindDatabaseHint);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(LabelBookPath);
    layout->addLayout(EditRow(EditDataFolder, SpeedButton1));
    layout->addWidget(Named(new QLabel(QStringLiteral("Imprimir el pie de página")), QStringLiteral("Label1")));
    layout->addWidget(EditImprDescrip1);
    layout->addWidget(EditImprDescrip2);
    layout->addWidget(Named(new QLabel(QStringLiteral("Correo electrónico")), QStringLiteral("Label2")));
    layout->addWidget(EditMailTo);
    layout->addWidget(CheckPlayClick);
    layout->addWidget(CheckExamSavePDF);
    layout->addWidget(LabelExamSaveFolder);
    layout->addLayout(EditRow(EditExamSaveFolder, BtnExamSaveFolder));
    // Keeps the controls at the top when the fixed-size page is taller than they need.
    layout->addStretch();
    return page;
}

// Both groups come from the same builder and differ only in names and captions. The returned
// pointer sets land in DataBase and Usuarios, which the show, store and browse methods use.
QWidget* TFormConfigLibro::CreateDatabasePage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabDatabase"));
    DataBase = CreateDatabaseGroup(QStringLiteral("GroupInterbase"), QStringLiteral("Base de datos del libro"),
                                   QStringLiteral("DataBase"), QStringLiteral("Base de datos del libro"));
    Usuarios = CreateDatabaseGroup(QStringLiteral("GroupBox1"), QStringLiteral("Base de datos de usuarios"),
                                   QStringLiteral("Usuarios"), QStringLiteral("Base de datos de usuarios"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DataBase.Group);
    layout->addWidget(Usuarios.Group);
    layout->addStretch();
    return page;
}

// Returns the struct by value because it holds only pointers. The widgets belong to the group box
// once the grid installed on it takes them.
TFormConfigLibro::TDatabaseControls TFormConfigLibro::CreateDatabaseGroup(const QString& groupName,
                                                                          const QString& title, const QString& prefix,
                                                                          const QString& fileCaption)
{
    TDatabaseControls c;
    c.Group = Named(new QGroupBox(title), groupName);
    // The %1 takes the prefix; with "Usuarios" this edit is named EditUsuariosSrvrName.
    c.EditSrvrName = Named(new QLineEdit, QStringLiteral("Edit%1SrvrName").arg(prefix));
    c.BtnSrvrName = BrowseButton(QStringLiteral("Btn%1SrvrName").arg(prefix), QString());
    c.EditFileName = Named(new QLineEdit, QStringLiteral("Edit%1FileName").arg(prefix));
    c.BtnFileName = BrowseButton(QStringLiteral("Btn%1FileName").arg(prefix), FindDatabaseHint);
    c.ComboConnType = Named(new QComboBox, QStringLiteral("Combo%1ConnType").arg(prefix));
    // The item order is the stored ConnType: 0 TCP/IP, 1 NetBEUI, 2 SPX. ShowDatabase and
    // StoreDatabase use the index directly, so reordering these items changes what a stored number
    // means.
    c.ComboConnType->addItems({QStringLiteral("TCP/IP"), QStringLiteral("NetBEUI"), QStringLiteral("SPX")});
    c.EditUserName = Named(new QLineEdit, QStringLiteral("Edit%1UserName").arg(prefix));
    c.EditPassword = Named(new QLineEdit, QStringLiteral("Edit%1Password").arg(prefix));
    c.EditPassword->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout(c.Group);
    grid->addWidget(new QLabel(QStringLiteral("Servidor")), 0, 0);
    grid->addLayout(EditRow(c.EditSrvrName, c.BtnSrvrName), 0, 1);
    grid->addWidget(new QLabel(fileCaption), 1, 0);
    grid->addLayout(EditRow(c.EditFileName, c.BtnFileName), 1, 1);
    // The connection kind, user and password are kept but not shown: an installation sets
    // them in the configuration file.
    const std::pair<const char*, QWidget*> hidden[] = {
        {"Tipo de conexión", c.ComboConnType}, {"Usuario", c.EditUserName}, {"Contraseña", c.EditPassword}};
    // The server and file rows take grid rows 0 and 1, and row advances once per pair, so the
    // hidden rows land on 2, 3 and 4.
    int row = 2;
    for (const auto& [caption, field] : hidden) {
        auto* label = new QLabel(QString::fromUtf8(caption));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
        // Hidden fields are still filled by ShowDatabase and read by StoreDatabase, so their
        // values pass unchanged through an OK.
        label->hide();
        field->hide();
    }
    return c;
}

// Only an ownerless form is moved; with an owner, the position is left to Qt. For a 1920×1040
// available area at the origin and a 521×388 form, the top-left goes to (960−260, 520−194) = (700,
// 326).
void TFormConfigLibro::FormCreate()
{
    if (parentWidget())
        return;
    // Without a primary screen, the form stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFormConfigLibro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore from minimized.
    // Skipping them keeps unsaved edits from being overwritten by the stored settings.
    if (!event->spontaneous())
        FormShow();
}

void TFormConfigLibro::FormShow()
{
    // Each show starts on the options tab, whatever tab was open when the form last closed.
    PageControl->setCurrentWidget(TabOptions);
    EditDataFolder->setText(DataSettings.DataFolder);
    EditImprDescrip1->setText(ReaderSettings.ImprDescrip1);
    EditImprDescrip2->setText(ReaderSettings.ImprDescrip2);
    EditMailTo->setText(ReaderSettings.MailTo);
    CheckPlayClick->setChecked(ReaderSettings.PlayClick);
    CheckExamSavePDF->setChecked(ReaderSettings.ExamSavePDF);
    EditExamSaveFolder->setText(ReaderSettings.ExamSaveFolder);
    ShowDatabase(DataSettings.Book, DataBase);
    ShowDatabase(DataSettings.Users, Usuarios);
    // Called directly because setChecked emits toggled, not clicked, so the connected slot would
    // not run and the exam folder row would not match the loaded checkbox.
    CheckExamSavePDFClick();
    // Typing goes to the first field at once, not to the tab strip.
    EditDataFolder->setFocus(Qt::OtherFocusReason);
}

// Fills all five fields, hidden ones included, so that StoreDatabase writes the same values back
// when OK is pressed.
void TFormConfigLibro::ShowDatabase(const TDatabaseParams& params, const TDatabaseControls& controls)
{
    controls.EditSrvrName->setText(params.SrvrName);
    controls.EditFileName->setText(params.FileName);
    controls.ComboConnType->setCurrentIndex(params.ConnType);
    controls.EditUserName->setText(params.UserName);
    controls.EditPassword->setText(params.Password);
}

// Text is stored exactly as typed, with no trimming or path expansion.
void TFormConfigLibro::StoreDatabase(TDatabaseParams& params, const TDatabaseControls& controls)
{
    params.SrvrName = controls.EditSrvrName->text();
    params.FileName = controls.EditFileName->text();
    params.ConnType = controls.ComboConnType->currentIndex();
    params.UserName = controls.EditUserName->text();
    params.Password = controls.EditPassword->text();
}

// The exam folder row is visible only while the PDF option is ticked. Hiding it does not clear the
// edit, so the folder is still stored on OK.
void TFormConfigLibro::CheckExamSavePDFClick()
{
    const bool visible = CheckExamSavePDF->isChecked();
    LabelExamSaveFolder->setVisible(visible);
    EditExamSaveFolder->setVisible(visible);
    BtnExamSaveFolder->setVisible(visible);
}

// Writes only into the in-memory settings and accepts. The controls hold the only copy of the
// edits, so Cancel discards them.
void TFormConfigLibro::BtnOkClick()
{
    DataSettings.DataFolder = EditDataFolder->text();
    ReaderSettings.ImprDescrip1 = EditImprDescrip1->text();
    ReaderSettings.ImprDescrip2 = EditImprDescrip2->text();
    ReaderSettings.MailTo = EditMailTo->text();
    ReaderSettings.PlayClick = CheckPlayClick->isChecked();
    ReaderSettings.ExamSavePDF = CheckExamSavePDF->isChecked();
    ReaderSettings.ExamSaveFolder = EditExamSaveFolder->text();
    StoreDatabase(DataSettings.Book, DataBase);
    StoreDatabase(DataSettings.Users, Usuarios);
    accept();
}

void TFormConfigLibro::BtnCancelClick() { reject(); }

// The current text seeds the server browser and is replaced only when BrowseForComputer returns
// true, so cancelling keeps the old name.
void TFormConfigLibro::ChooseServer(QLineEdit* edit)
{
    QString name = edit->text();
    if (BrowseForComputer(this, QStringLiteral("Seleccione el servidor"), name))
        edit->setText(name);
}

void TFormConfigLibro::BtnDataBaseSrvrNameClick() { ChooseServer(DataBase.EditSrvrName); }
void TFormConfigLibro::BtnUsuariosSrvrNameClick() { ChooseServer(Usuarios.EditSrvrName); }

void TFormConfigLibro::ChooseDatabase(QLineEdit* edit)
{
    // A relative file name is resolved against the program folder, so the dialog opens where the
    // file actually is.
    const QString start = ExpandRelativePath(ProgramFolder(), edit->text());
    // Empty text opens the program folder with nothing selected; otherwise the dialog opens in the
    // file's folder with the file preselected.
    OpenDialog->setDirectory(start.isEmpty() ? ProgramFolder() : QFileInfo(start).absolutePath());
    if (!start.isEmpty())
        OpenDialog->selectFile(start);
    // The edit receives the dialog's absolute path; a name that was relative before stays absolute
    // after a pick.
    if (OpenDialog->exec() == QDialog::Accepted && !OpenDialog->selectedFiles().isEmpty())
        edit->setText(OpenDialog->selectedFiles().constFirst());
}

void TFormConfigLibro::BtnDataBaseFileNameClick() { ChooseDatabase(DataBase.EditFileName); }
void TFormConfigLibro::BtnUsuariosFileNameClick() { ChooseDatabase(Usuarios.EditFileName); }

void TFormConfigLibro::SpeedButton1Click()
{
    // A relative folder is relative to the program folder, as the media files are looked up.
    QString folder = ExpandRelativePath(ProgramFolder(), EditDataFolder->text());
    // Only a successful browse replaces the text, and the folder is stored as BrowseForFolder
    // returns it.
    if (BrowseForFolder(this, QStringLiteral("Seleccione la carpeta donde se encuentran los archivos de vídeo"),
                        folder))
        EditDataFolder->setText(folder);
}

// Unlike the data folder, the exam folder may hold folder macros. They are expanded to browse, and
// the chosen path is compacted back, so the stored text keeps its macro form.
void TFormConfigLibro::BtnExamSaveFolderClick()
{
    QString folder;
    ExpandFolderMacros(EditExamSaveFolder->text(), folder);
    if (BrowseForFolder(this, QStringLiteral("Seleccione la carpeta para los exámenes"), folder))
        EditExamSaveFolder->setText(CompactFolderMacros(folder));
}
