// regsort's settings dialog: the pattern table (an owner-data list over the table being
// edited), the match policy, the no-match text, a test tab and the About tab.
#pragma once

#include <functional>
#include <string>

#include "plugin_common/plugincommon.h"
#include "plugin_frame/abouttab.h"
#include "regsort/pcreman.h"
#include "regsort/settings.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/listview.h"
#include "ui/pagecontrol.h"

namespace regsort {

class TFormConfigDialog : public ui::TForm {
 public:
  // The host's alias of a group, "" when it has none.
  using AliasQuery = std::function<std::string(const std::string& group)>;

  // table: the copy of the table the dialog edits; it must outlive the dialog.
  TFormConfigDialog(HWND parent, const plugin_common::TVersionInfo& version, TPCREManager& table,
                    AliasQuery alias);

  void SetSettings(const RegsortSettings& s);
  RegsortSettings Settings() const;

  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void BtnUpClick();
  void BtnDownClick();
  void BtnTestClick();
  void EditPCRENoMatchChange();
  std::vector<std::string> PCREListViewData(int row) const;
  void PCREListViewSelectItem(int row, bool selected);

  // The pattern editor for one entry; a test replaces it to answer without a window.
  std::function<bool(int32_t index)> EditEntry;

  ui::TPageControl PageControl1;
  ui::TTabSheet& TabSheet1;
  ui::TTabSheet& TabTest;
  ui::TTabSheet& TabAbout;
  ui::TListView PCREListView;
  ui::TButton BtnAdd;
  ui::TButton BtnEdit;
  ui::TButton BtnDelete;
  ui::TButton BtnUp;
  ui::TButton BtnDown;
  ui::TRadioGroup RgMatchPolicy;
  ui::TGroupBox GbNoMatch;
  ui::TEdit EditPCRENoMatch;
  ui::TLabel LbGroupName, LbGroupAlias, LbSubject, LbFrom, LbFileName, LbResult;
  ui::TEdit EditGroupName;
  ui::TEdit EditGroupAlias;
  ui::TEdit EditSubject;
  ui::TEdit EditFrom;
  ui::TEdit EditFileName;
  ui::TButton BtnTest;
  ui::TEdit EditResult;
  plugin_frame::TAboutTab About;
  ui::TButton BtnOK;

 private:
  // Row count from the table, and every row drawn again.
  void Reload();

  TPCREManager& table_;
  AliasQuery alias_;
};

}  // namespace regsort
