// Script seed in the C++ dialect that prints integer and real arithmetic, shifts, compound
// assignment, post-increment, casts, a string list and a caught exception, checked against its
// expect line.
Cstring Bin(int n) { string s = ""; while (n > 0) { s = IntToStr(n % 2) + s; n = n / 2; } return s; }
int SumTo(int n) { if (n == 0) return 0; return n + SumTo(n - 1); }
{
  Print(Bin(7)); Print(SumTo(100)); Print(-16 >> 2); Print(7 / 2); Print(7.0 / 2);
  int x = 1; x <<= 4; x ^= 3; x >>= 1; Print(x);
  int a[4]; int i = 0; a[i++] = 10; a[i++] = 20; Print(a[0] + a[1] + i);
  Print(x > 3 ? "big" : "small"); Print((int)3.9 + (int)-3.9);
  TStringList L = new TStringList; L.Add("a"); L.Add("b"); L.Delete(0); Print(L[0]);
  try { throw new Exception("boom"); } catch (Exception e) { Print(e.Message); }
}
// expect 19b02869 111|5050|-4|3|3.5|9|32|big|0|b|boom
