Pvar i: Integer; b: Byte;
begin
  Print(7 div 2); Print(-7 mod 3); Print(7 / 2); Print(1 shl 4); Print($FF and 15); Print(-16 shr 2);
  i := 2147483647; i := i + 1; Print(i); b := 255; Inc(b); Print(b);
  Print(Round(2.5)); Print(Trunc(-2.6)); Print(Floor(-2.5)); Print(FloatToStr(0.1));
end.
// expect ecd8f543 3|-1|3.5|16|15|1073741820|-2147483648|0|2|-2|-3|0.1
