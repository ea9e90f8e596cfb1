// dokumentor-cli: the command-line tool over the same core.
#include <iostream>

#include "app/cli_print.h"
#include "documents/kinds.h"
#include "frames/frameregistry.h"
#include "payments/paymentkinds.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_docs.h"
#include "shell/cli_money.h"
#include "shell/cli_rows.h"
#include "shell/cli_service.h"
#include "shell/cli_storage.h"
#include "shell/cli_taxfields.h"

int main(int argc, char** argv) {
  ks::RegisterFrameClasses(ks::Frames());
  ks::RegisterPaymentKinds(ks::Kinds(), ks::Frames());
  ks::CliRegistry registry;
  ks::RegisterStorageCommands(registry);
  ks::RegisterMoneyCommands(registry);
  ks::RegisterPrintCommands(registry);
  ks::RegisterDictionaryCommands(registry);
  ks::RegisterDocumentCommands(registry);
  ks::RegisterRowCommands(registry);
  ks::RegisterServiceCommands(registry);
  ks::RegisterTaxFieldsCommands(registry);
  return ks::RunCli(std::vector<std::string>(argv + 1, argv + argc), registry,
                    std::filesystem::absolute(argv[0]), std::cout, std::cerr);
}
