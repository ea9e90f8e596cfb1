#include "shell/cli.h"

#include <algorithm>
#include <iostream>

#include "base/errors.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "shell/appstate.h"
#include "shell/loadsettings.h"
#include "shell/programfolder.h"
#include "shell/registration.h"

namespace ks {
namespace fs = std::filesystem;

fs::path CliContext::DataFolder() const {
  if (data) return fs::absolute(*data);
  return App().DatabaseFolder();
}

void CliRegistry::Register(CliCommand command) { commands_.push_back(std::move(command)); }

const CliCommand* CliRegistry::Find(const std::string& name) const {
  for (const CliCommand& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

std::optional<std::string> CliArgs::Option(const std::string& name) const {
  for (const auto& [n, v] : options)
    if (n == name) return v;
  return std::nullopt;
}

CliArgs ParseCliArgs(const std::vector<std::string>& args, const std::vector<std::string>& value_options,
                     const std::vector<std::string>& flag_options) {
  auto known = [](const std::vector<std::string>& list, const std::string& a) {
    return std::find(list.begin(), list.end(), a) != list.end();
  };
  CliArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      if (known(flag_options, a)) {
        out.options.emplace_back(a, "");
      } else if (known(value_options, a)) {
        if (i + 1 >= args.size()) throw CliUsageError("Параметр " + a + " требует значения");
        out.options.emplace_back(a, args[++i]);
      } else {
        throw CliUsageError("Неизвестный параметр " + a);
      }
      continue;
    }
    out.positional.push_back(a);
  }
  return out;
}

namespace {

void PrintHelp(const CliRegistry& registry, std::ostream& out) {
  out << "Использование: dokumentor-cli [--data ПАПКА] [--ini-file ФАЙЛ] КОМАНДА [АРГУМЕНТЫ]\n"
         "\n"
         "Общие параметры:\n"
         "  --data ПАПКА      папка базы данных (по умолчанию из настроек)\n"
         "  --ini-file ФАЙЛ   файл настроек (по умолчанию ks.ini в папке программы)\n"
         "  --help            эта справка\n"
         "  --version         версия программы\n"
         "\nКоманды:\n";
  for (const CliCommand& c : registry.commands()) {
    out << "  " << c.usage << "\n";
    if (!c.summary.empty()) out << "      " << c.summary << "\n";
  }
}

}  // namespace

int RunCli(const std::vector<std::string>& argv, const CliRegistry& registry, const fs::path& exe,
           std::ostream& out, std::ostream& err) {
  CliContext ctx;
  ctx.out = &out;
  ctx.err = &err;
  size_t i = 0;
  for (; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp(registry, out);
      return 0;
    }
    if (a == "--version") {
      out << kAppTitle << "\n";
      return 0;
    }
    if (a == "--data" || a == "--ini-file") {
      if (i + 1 >= argv.size() || argv[i + 1].empty()) {
        err << "Параметр " << a << " требует значения\n";
        return 2;
      }
      (a == "--data" ? ctx.data : ctx.ini_file) = fs::path(argv[++i]);
      continue;
    }
    break;
  }
  if (i >= argv.size()) {
    PrintHelp(registry, err);
    return 2;
  }
  const CliCommand* command = registry.Find(argv[i]);
  if (!command) {
    err << "Неизвестная команда: " << argv[i] << "\n";
    return 2;
  }
  ctx.args.assign(argv.begin() + static_cast<long>(i) + 1, argv.end());

  ScriptedUI ui;
  ui.echo_to_stderr = true;
  ui.default_answer = Answer::Yes;
  ScopedUI scoped(ui);
  try {
    AppState& app = App();
    app.program_folder = FindProgramFolder(exe);
    ctx.program_folder = app.program_folder;
    ctx.exe = exe;
    if (ctx.ini_file) app.command_line.ini_paths = {ctx.ini_file->string()};
    RegisterProgram();
    LoadSettings(Kinds());
    // --data names the data folder for this run (the settings file is not written).
    if (ctx.data) Set(keys::kDatabasePath, fs::absolute(*ctx.data).lexically_normal().string());
    return command->run(ctx);
  } catch (const CliUsageError& e) {
    err << e.what() << "\nИспользование: dokumentor-cli " << command->usage << "\n";
    return 2;
  } catch (const EAbort&) {
    err << "Операция отменена\n";
    return 1;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace ks
