Pvar a: array[1..3] of Integer;
begin
  Print('before');
  a[4] := 1;
end.
// expect f410802b error: Array index out of bounds (4)
