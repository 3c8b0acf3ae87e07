#pragma once

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace records {

// Registers the command keys of the records windows:
//   "sys_data", "luong_dn", "nb_dm", "dp_ma", "hp_kt"  the code catalogue (udeTieuThuc), owned by the host's window;
//   "ql_loplist"                                        the class list (udeListLop) of the selected major;
//   "sys_format"                                        the field metadata (udeFormat).
// host must outlive the registry's use.
void registerRecordsWindows(shell::CommandRegistry &registry, shell::FormHost &host);

} // namespace records
