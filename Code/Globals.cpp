/*
 * Holds the program's single windows and helper objects as globals, with their creation, start-up
 * and release. CreateForms must run before InitApplication, because InitApplication titles the
 * main window and CreateBatch takes the forms by reference. InitApplication builds the helpers
 * from ApplicationServices, whose Prober, Dialogs and System must already be set, since they are
 * dereferenced. ReleaseApplication frees everything and returns each global to its starting value.
 */
#include "Globals.h"

#include "AppFunc.h"
#include "FileFunc.h"
#include "FileSystem.h"
#include "InitFileForm.h"
#include "QtText.h"
#include "StartUp.h"
#include "StrFunc.h"
#include "SysFunc.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"
#include "Unit_Option.h"
#include "ui_Unit_Convert.h"

#include <QCoreApplication>

TFrmMainForm* FrmMainForm = nullptr;
TfrmConverting* frmConverting = nullptr;
TfrmOption* frmOption = nullptr;
TFrmInitFileForm* FrmInitFileForm = nullptr;
TCustomProc* CustomProc = nullptr;
TCommonLib* CommonLib = nullptr;
TAppFunc* AppFunc = nullptr;
TSysFunc* SysFunc = nullptr;
TStrFunc* StrFunc = nullptr;
TFileFunc* FileFunc = nullptr;
TApplicationServices ApplicationServices;
TProductInfo ProductInfo;
bool EndAfterStartUp = false;

void CreateForms() {
    FrmMainForm = new TFrmMainForm;
    // Each of the three dialogs gets the main window as its Qt parent.
    frmConverting = new TfrmConverting(FrmMainForm);
    frmOption = new TfrmOption(FrmMainForm);
    FrmInitFileForm = new TFrmInitFileForm(FrmMainForm);
}

void InitApplication() {
    // CustomProc being set means every helper has been built, so a second call does nothing;
    // ReleaseApplication clears it, so a later call builds them anew.
    if (CustomProc)
        return;
    CustomProc = new TCustomProc(ApplicationServices.Folders, *ApplicationServices.Prober);
    CommonLib = new TCommonLib(ApplicationServices.Folders, *ApplicationServices.Dialogs,
                               *ApplicationServices.System, *ApplicationServices.Prober);
    AppFunc = new TAppFunc(ApplicationServices.Folders);
    SysFunc = new TSysFunc(*ApplicationServices.System);
    StrFunc = new TStrFunc;
    FileFunc = new TFileFunc;
    // CreateBatch reads CommonLib, AppFunc, SysFunc and the forms through these globals, so it has
    // to come after all of them are made.
    CustomProc->CreateBatch();
    CheckCompanionFiles();
    CheckDataFolder();
    QCoreApplication::processEvents(); // the splash repaints after the messages
    // The caption is the product name, a space and the version, e.g. "Name 2" for name "Name" and
    // version "2".
    ProductInfo = LoadProductInfo(ApplicationServices.Folders, RunningExecutablePath());
    const QString Caption =
        FromEngineText(ProductInfo.ProductName) + " " + FromEngineText(ProductInfo.Version);
    FrmMainForm->setWindowTitle(Caption);
    FrmMainForm->ui->lblTitle->setText(FrmMainForm->windowTitle());
}

void ReleaseApplication() {
    if (CustomProc) // a runner still going posts to the progress window
        CustomProc->BatchHost().FreeRunner();
    delete FrmMainForm; // owns the other three forms
    delete CustomProc;
    delete CommonLib;
    delete AppFunc;
    delete SysFunc;
    delete StrFunc;
    delete FileFunc;
    // Each pointer is cleared so that InitApplication's guard and any later check see nothing
    // built.
    FrmMainForm = nullptr;
    frmConverting = nullptr;
    frmOption = nullptr;
    FrmInitFileForm = nullptr;
    CustomProc = nullptr;
    CommonLib = nullptr;
    AppFunc = nullptr;
    SysFunc = nullptr;
    StrFunc = nullptr;
    FileFunc = nullptr;
    ProductInfo = {};
    EndAfterStartUp = false;
}
