Pvar L: TStringList; s: string;
begin
  s := 'abcdef'; Delete(s, 2, 3); Insert('XY', s, 2); Print(s);
  Print(Copy('abcdef', 2, 3)); Print(Pos('cd', 'abcdef')); Print(UpperCase('ñandú'));
  Print(StringReplace('a-b-c', '-', '+', [rfReplaceAll])); Print(FormatFloat('#,##0.00', 1234.5));
  Print(Format('%d-%s-%.2f', [7, 'a', 1.5])); Print(QuotedStr('x'));
  L := TStringList.Create; L.Sorted := True;
  Print(L.Add('m')); Print(L.Add('c')); Print(L.Add('x')); Print(L.CommaText);
  L.Sorted := False; L.Values['k'] := 'v'; Print(L.Values['k']);
end.
// expect af9ca41b aXYef|bcd|3|ÑANDÚ|a+b+c|1,234.50|7-a-1.50|'x'|0|0|2|c,m,x|v
