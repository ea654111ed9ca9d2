Ptype TRow = array[1..3] of Integer;
var a: array of Integer; m: array[0..1] of TRow; i, j, t: Integer; s: set of Byte;
procedure Check(x: Integer); begin if x < 0 then raise Exception.Create('neg'); end;
begin
  SetLength(a, 5); for i := 0 to 4 do a[i] := 5 - i;
  for i := 0 to 3 do for j := 0 to 3 - i do if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; end;
  Print(a[0] * 10000 + a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[4]);
  m[1][3] := 7; Print(m[1, 3] + High(a) + Low(m[0]));
  try Check(-1); except on E: Exception do Print(E.Message); end;
  try Print(1 div (t - t)); except Print('caught'); end;
  s := [1, 3..5]; Print((4 in s) and not (2 in s));
  Print(Integer(True) + Ord(Char(65)));
end.
// expect b586716d 12345|12|neg|caught|True|66
