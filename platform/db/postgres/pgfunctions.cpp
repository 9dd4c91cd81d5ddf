// The dialect's functions on a PostgreSQL server, written in the server's own languages.

#include "pgfunctions.h"

#include "pgbook.h"

namespace {

// Each with the semantics of its SQLite counterpart; overloads let the server choose by
// the operands' types as the SQLite functions look at their values' types.
constexpr const char* script = R"sql(
create or replace function jet_isnull(anyelement) returns integer
  language sql immutable as $$ select case when $1 is null then 1 else 0 end $$;
create or replace function jet_isnull(text) returns integer
  language sql immutable as $$ select case when $1 is null then 1 else 0 end $$;

create or replace function jet_year(date) returns integer
  language sql immutable as $$ select extract(year from $1)::integer $$;
create or replace function jet_month(date) returns integer
  language sql immutable as $$ select extract(month from $1)::integer $$;
create or replace function jet_day(date) returns integer
  language sql immutable as $$ select extract(day from $1)::integer $$;

-- A "YYYY-MM" month key's first day and the first day of the month after; Null for
-- anything else.
create or replace function jet_month_first(text) returns date
  language sql immutable as $$
    select case when $1 ~ '^[0-9]{4}-(0[1-9]|1[0-2])$' then ($1 || '-01')::date end $$;
create or replace function jet_month_next(text) returns date
  language sql immutable as $$ select (jet_month_first($1) + interval '1 month')::date $$;

-- format(day, pattern): runs of y, m and d (in either case) become the year, month and
-- day; anything else is kept as it is.
create or replace function jet_format(day date, pattern text) returns text
  language plpgsql immutable as $$
declare
  p text := lower(pattern);
  result text := '';
  i integer := 1;
  run integer;
  c text;
begin
  if day is null then
    return null;
  end if;
  while i <= length(p) loop
    c := substr(p, i, 1);
    run := 1;
    while i + run <= length(p) and substr(p, i + run, 1) = c loop
      run := run + 1;
    end loop;
    if c = 'y' then
      result := result || case when run >= 3 then lpad(extract(year from day)::integer::text, 4, '0')
                               else lpad((extract(year from day)::integer % 100)::text, 2, '0') end;
    elsif c = 'm' then
      result := result || case when run >= 2 then lpad(extract(month from day)::integer::text, 2, '0')
                               else extract(month from day)::integer::text end;
    elsif c = 'd' then
      result := result || case when run >= 2 then lpad(extract(day from day)::integer::text, 2, '0')
                               else extract(day from day)::integer::text end;
    else
      result := result || substr(pattern, i, run);
    end if;
    i := i + run;
  end loop;
  return result;
end $$;

-- DateAdd: a month or a year later keeps the day where the month has it, else the
-- month's last day (31 March less a month is the last day of February).
create or replace function jet_dateadd(part text, n numeric, day date) returns date
  language sql immutable as $$
    select (day + case lower(part)
                    when 'd' then make_interval(days => round(n)::integer)
                    when 'y' then make_interval(days => round(n)::integer)
                    when 'w' then make_interval(days => round(n)::integer)
                    when 'ww' then make_interval(weeks => round(n)::integer)
                    when 'm' then make_interval(months => round(n)::integer)
                    when 'q' then make_interval(months => 3 * round(n)::integer)
                    when 'yyyy' then make_interval(years => round(n)::integer)
                  end)::date $$;

-- Sums add exactly: money is numeric on the server.
create or replace aggregate jet_sum(numeric) (sfunc = numeric_add, stype = numeric);

-- a & b & ...: Null counts as empty text unless every operand is Null.
create or replace function jet_concat(variadic parts text[]) returns text
  language sql immutable as $$
    select case when array_length(array_remove(parts, null), 1) is null then null
                else array_to_string(parts, '', '') end $$;

-- + and -: texts join (Null when either is Null), numbers add exactly to the
-- ten-thousandth, a day moves by whole days.
create or replace function jet_add(text, text) returns text
  language sql immutable as $$ select $1 || $2 $$;
create or replace function jet_add(numeric, numeric) returns numeric
  language sql immutable as $$ select round($1, 4) + round($2, 4) $$;
create or replace function jet_add(date, numeric) returns date
  language sql immutable as $$ select $1 + round($2)::integer $$;
create or replace function jet_subtract(numeric, numeric) returns numeric
  language sql immutable as $$ select round($1, 4) - round($2, 4) $$;
create or replace function jet_subtract(date, numeric) returns date
  language sql immutable as $$ select $1 - round($2)::integer $$;
)sql";

} // namespace

// Every definition uses create or replace, so running the script over an installed set updates it
// in place. jet_add resolves by operand type: two texts join; two numerics are each rounded to
// four places before adding (0.00005 + 0.00005 gives 0.0001 + 0.0001 = 0.0002); a date and a
// number move the day by the rounded number of days. jet_month_first accepts only four digits, a
// dash and a month from 01 to 12. A month of 13 or a missing zero gives Null, and jet_month_next
// then gives Null too.
void installServerFunctions(PgBook& book)
{
    // jet_format lowercases the pattern only to match it, and copies other characters from the
    // original. So 'YYYY-MM-DD' gives a four-digit year and a padded month and day, dashes kept.
    // One or two y give the year modulo 100 in two digits, and a single m or d is unpadded.
    // jet_dateadd treats d, y and w all as days, ww as weeks and q as three months; an unknown
    // part gives Null. jet_concat writes Null parts as empty text and returns Null only when every
    // part is Null.
    book.execScript(script);
}
