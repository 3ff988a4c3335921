-- Reference database (Firebird, dialect 1): the cities with their IBGE codes.

CREATE TABLE Cidade (
  TCD_CIDADE VARCHAR(60),
  TCD_DISTRITO VARCHAR(60),
  TCD_UF VARCHAR(2),
  TCD_CEP VARCHAR(9),
  TCD_COD_UF VARCHAR(2),
  TCD_IBGE VARCHAR(7)
);
