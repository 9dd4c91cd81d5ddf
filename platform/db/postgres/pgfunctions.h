#pragma once

class PgBook;

// Installs in the book's database the functions its statements call on the server, the
// counterparts of those the layer registers with SQLite (sqlite/jetfunctions.cpp): the
// date parts, format on dates, DateAdd, the month bounds of a month key, isnull, sum,
// & and + on texts, numbers and dates. Each computes from its arguments only; the clock
// comes as a parameter of the statement. Replaces older versions of them; throws DbError.
void installServerFunctions(PgBook& book);
