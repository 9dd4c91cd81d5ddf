#pragma once

#include "bill.h"
#include "billtable.h"

#include <optional>

// Reads a table in the layout of a payment service (providerlayouts.h): finds its title
// row below the export information, maps the columns by their titles (in any order), and
// reads every row below it until the footer. Nullopt when no layout's title row is found.
std::optional<Bill> readProviderTable(const BillTable& table);

// A refund without a number that names its payment is paired with the payment of the same
// merchant number in the same bill, when there is one.
void pairRefundsByMerchantNumber(std::vector<BillLine>& lines);
